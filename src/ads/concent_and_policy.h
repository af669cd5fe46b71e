// The consent gate of the developer scene: asks once whether adverts may be personalised,
// stores the answer under "ConsentSet" (1 yes, 0 no) and only then starts the ads manager.
// The answer is kept, but no request is ever personalised (MobAdsNetwork::CreateAdRequest).
#pragma once

#include <span>

#include "platform/core/behaviour.h"
#include "platform/core/registry.h"

class ConcentAndPolicy : public eng::Behaviour {
public:
    eng::ObjectRef consentPanel;
    eng::ObjectRef privacyPanel;

    void on_first_frame() override;
    std::span<const eng::Method> methods() const override;

    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

private:
    void answer(int consent);
};
