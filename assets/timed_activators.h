// Timed activators: once their object is shown, after Delay seconds of scaled time ScEnable
// destroys it and ScDisable hides it. Hiding the object first cancels the countdown; showing it
// again starts a new one.
#pragma once

#include "platform/node.h"

namespace duel {

class ScEnable : public pf::ComponentOf<ScEnable> {
public:
    static constexpr const char* kTypeName = "ScEnable";
    float Delay = 1.0f;

protected:
    void OnEnable() override;
};

class ScDisable : public pf::ComponentOf<ScDisable> {
public:
    static constexpr const char* kTypeName = "ScDisable";
    float Delay = 1.0f;

protected:
    void OnEnable() override;
};

}  // namespace duel
