/*
 * Looks up pictures, sounds and cut-in animations by index. Each getter hands its vector, the
 * index and the array's name to one shared helper, which returns the entry or throws a script
 * fault.
 */
#include "assets/asset_manager.h"

#include "platform/fault.h"

namespace duel {

namespace {
template <class T>
const T& Entry(const std::vector<T>& v, int n, const char* array) {
    // The range tests run first, so v[n] is read only if it exists. An empty entry fails as well:
    // in an array of 30, n = 30 stops at the size test, while an unfilled slot 5 stops at the last
    // one.
    if (n < 0 || size_t(n) >= v.size() || !v[size_t(n)])
        throw pf::ScriptFault(std::string("asset ") + array + "[" + std::to_string(n) + "] does not exist");
    // A reference into the vector, not a copy, so resizing the array invalidates it.
    return v[size_t(n)];
}
}  // namespace

const pf::SpriteRef& ScAssetManager::GetPrefSpCard(int n) const { return Entry(prefSpCard, n, "prefSpCard"); }
const pf::SpriteRef& ScAssetManager::GetPrefSpBackground(int n) const {
    return Entry(prefSpBackground, n, "prefSpBackground");
}
const pf::SpriteRef& ScAssetManager::GetPrefSpBoard(int n) const { return Entry(prefSpBoard, n, "prefSpBoard"); }
const pf::SpriteRef& ScAssetManager::GetPrefSpBoard2(int n) const { return Entry(prefSpBoard2, n, "prefSpBoard2"); }
const pf::SpriteRef& ScAssetManager::GetPrefSpCutIn(int n) const { return Entry(prefSpCutIn, n, "prefSpCutIn"); }
const pf::SpriteRef& ScAssetManager::GetPrefSpPhaseBorder(int n) const {
    return Entry(prefSpPhaseBorder, n, "prefSpPhaseBorder");
}
const pf::SpriteRef& ScAssetManager::GetPrefSpPhaseIn(int n) const { return Entry(prefSpPhaseIn, n, "prefSpPhaseIn"); }
const pf::ClipRef& ScAssetManager::GetClip(int n) const { return Entry(clips, n, "clips"); }
const pf::ClipRef& ScAssetManager::GetDrawCardClip(int n) const { return Entry(drawCardClip, n, "drawCardClip"); }
const pf::AnimationClipRef& ScAssetManager::GetAnimController(int n) const {
    return Entry(animationController, n, "animationController");
}

}  // namespace duel
