// The asset catalogue: the templates by kind, the pictures and sounds by field and by index.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/node.h"
#include "platform/texture.h"

namespace duel {

// The templates of the scene's catalogue, each found there under its name in kPrefNames.
enum class Pref {
    Card,           // a whole card: face, back, value plate, arrow
    ImgCard,        // a bare card image (the enlarged card, the graveyard lesson's cards)
    AnimationCard,  // the touch marker
    BorderCard,     // the frame round a slot
    TouchPrompt,    // the touch prompt shown on a popup
    DropTarget,
    Arrow,
    Segment,
    SummonEff,
    SpecialSummonEff,
    UseSpellEff,
    HitEff,
    CurseEff,
};
inline constexpr size_t kPrefCount = size_t(Pref::CurseEff) + 1;
inline constexpr std::array<const char*, kPrefCount> kPrefNames{
    "prefCard",       "prefImgCard",   "prefAnimationCard",    "prefBorderCard",  "prefTouchPrompt",
    "prefDropTarget", "prefArrow",     "prefSegment",          "prefSummonEff",   "prefSpecialSummonEff",
    "prefUseSpellEff", "prefHitEff",   "prefCurseEff",
};

class ScAssetManager {
public:
    // A template by what it is (a detached node tree; copies are made with Engine::Instantiate).
    const pf::Node* Prefab(Pref p) const { return prefabs_[size_t(p)]; }
    void SetPrefab(Pref p, const pf::Node* node) { prefabs_[size_t(p)] = node; }
    // Pictures.
    std::vector<pf::SpriteRef> prefSpCard;  // by card index 0-29
    pf::SpriteRef prefSpCardB;
    std::vector<pf::SpriteRef> prefSpBackground;  // 0 title, 1 deck 0 duel, 3 deck 1 duel
    std::vector<pf::SpriteRef> prefSpBoard;       // first style: [0] player half, [1] computer half
    std::vector<pf::SpriteRef> prefSpBoard2;      // second style
    std::vector<pf::SpriteRef> prefSpCutIn;
    std::vector<pf::SpriteRef> prefSpPhaseBorder;
    std::vector<pf::SpriteRef> prefSpPhaseIn;
    // Sounds: by effect kind, the card-draw sounds, and the soft sound of a nudge.
    std::vector<pf::ClipRef> clips;
    std::vector<pf::ClipRef> drawCardClip;
    pf::ClipRef hintClip;
    // Cut-in animations, by cut-in number.
    std::vector<pf::AnimationClipRef> animationController;

    const pf::SpriteRef& GetPrefSpCardB() const { return prefSpCardB; }
    // Entry n of an array; an index outside it is a fault naming the array (the script never asks).
    const pf::SpriteRef& GetPrefSpCard(int n) const;
    const pf::SpriteRef& GetPrefSpBackground(int n) const;
    const pf::SpriteRef& GetPrefSpBoard(int n) const;
    const pf::SpriteRef& GetPrefSpBoard2(int n) const;
    const pf::SpriteRef& GetPrefSpCutIn(int n) const;
    const pf::SpriteRef& GetPrefSpPhaseBorder(int n) const;
    const pf::SpriteRef& GetPrefSpPhaseIn(int n) const;
    const pf::ClipRef& GetClip(int n) const;
    const pf::ClipRef& GetDrawCardClip(int n) const;
    const pf::AnimationClipRef& GetAnimController(int n) const;

    // True exactly for the names of the two face images that are placed face down.
    static bool IsMagicCard(const std::string& s) { return s == "QV_DK01-KR_13" || s == "QV_DK02-KR_14"; }

private:
    std::array<const pf::Node*, kPrefCount> prefabs_{};
};

}  // namespace duel
