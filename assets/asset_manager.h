// The asset catalogue: templates, pictures and sounds by field and by index.
#pragma once

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/node.h"
#include "platform/texture.h"

namespace duel {

class ScAssetManager {
public:
    // Templates (detached node trees; copies are made with Engine::Instantiate).
    const pf::Node* prefCard = nullptr;
    const pf::Node* prefImgCard = nullptr;
    const pf::Node* prefAnimationCard = nullptr;
    const pf::Node* prefBorderCard = nullptr;
    const pf::Node* prefTouchPrompt = nullptr;
    const pf::Node* prefDropTarget = nullptr;
    const pf::Node* prefArrow = nullptr;
    const pf::Node* prefSegment = nullptr;
    const pf::Node* prefSummonEff = nullptr;
    const pf::Node* prefSpecialSummonEff = nullptr;
    const pf::Node* prefUseSpellEff = nullptr;
    const pf::Node* prefHitEff = nullptr;
    const pf::Node* prefCurseEff = nullptr;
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

    const pf::Node* GetPrefCard() const { return prefCard; }
    const pf::Node* GetPrefImgCard() const { return prefImgCard; }
    const pf::Node* GetPrefAnimationCard() const { return prefAnimationCard; }
    const pf::Node* GetPrefBorderCard() const { return prefBorderCard; }
    const pf::Node* GetPrefTouchPrompt() const { return prefTouchPrompt; }
    const pf::Node* GetPrefDropTarget() const { return prefDropTarget; }
    const pf::Node* GetPrefArrow() const { return prefArrow; }
    const pf::Node* GetPrefSegment() const { return prefSegment; }
    const pf::Node* GetPrefSummonEff() const { return prefSummonEff; }
    const pf::Node* GetPrefSpecialSummonEff() const { return prefSpecialSummonEff; }
    const pf::Node* GetPrefUseSpellEff() const { return prefUseSpellEff; }
    const pf::Node* GetPrefHitEff() const { return prefHitEff; }
    const pf::Node* GetPrefCurseEff() const { return prefCurseEff; }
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
};

}  // namespace duel
