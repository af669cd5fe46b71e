// The developer scene's extra buttons and status line: the store link behind its parental
// gate, the rating prompt, and forgetting the stored consent so the gate can be seen again.
#pragma once

#include <span>

#include "platform/core/behaviour.h"
#include "platform/core/registry.h"

class DeveloperTools : public eng::Behaviour {
public:
    eng::ObjectRef status;  // a text element: consent, ads started, banner asked for

    void on_every_frame() override;
    std::span<const eng::Method> methods() const override;

    void RateUs();
    void ShowRatingPrompt();
    void CountRatingEvent();
    void ForgetConsent();
};
