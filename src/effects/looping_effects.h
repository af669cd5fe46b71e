// Idle motions that a scene puts on its objects: each starts one tween on its first frame
// (some turn the object first) and then leaves it alone. The five differ only by the
// LoopingMotion data beside each.
#pragma once

#include "platform/core/behaviour.h"

struct LoopingMotion;

class LoopingEffect : public eng::Behaviour {
public:
    void on_first_frame() override;

protected:
    explicit LoopingEffect(const LoopingMotion& motion) : motion_(motion) {}

private:
    const LoopingMotion& motion_;
};

class ButtonEffect : public LoopingEffect {  // rocks between +5 and -5 degrees
public:
    ButtonEffect();
};

class ArrowEffect : public LoopingEffect {  // squeezes slightly in x
public:
    ArrowEffect();
};

class LoopRotate : public LoopingEffect {  // spins clockwise without end
public:
    LoopRotate();
};

class Rotation : public LoopingEffect {  // one very slow, very long clockwise spin
public:
    Rotation();
};

class ScaleBtnEffect : public LoopingEffect {  // swells to 110 % with an elastic bounce
public:
    ScaleBtnEffect();
};
