/*
 * Brings the duel tutorial up from its data folder, then answers for it while it runs. Start loads
 * sounds, script, cards, scene and picture catalogue into one Parts object, checks them against
 * the manifest, and only then builds the managers and hooks them into the engine's start, update
 * and input calls. Each step fills fields the next one reads, so their order matters, and the
 * first failure stops the chain with its reason in the caller's error string. Afterwards Facts,
 * Jump and Condition let an automation client read the game, move it to a state and test what it
 * waits for.
 */
#include "app/tutorial.h"

#include <algorithm>
#include <cmath>

#include "animation/animation_manager.h"
#include "assets/asset_manager.h"
#include "assets/sound_manager.h"
#include "assets/sound_names.h"
#include "assets/timed_activators.h"
#include "board/card_preview.h"
#include "board/speed_control.h"
#include "board/ui_manager.h"
#include "core/card.h"
#include "core/card_faces.h"
#include "core/duel_tables.h"
#include "animation/card_drag.h"
#include "core/card_lists.h"
#include "board/card_dealer.h"
#include "states/board_look.h"
#include "states/picture_plan.h"
#include "states/duel_reset.h"
#include "states/game_manager.h"
#include "states/script_blocks.h"
#include "states/state_scope.h"
#include "states/test_mode.h"
#include "core/jump_entry.h"
#include "core/scene_contract.h"
#include "core/shell_buttons.h"
#include "platform/arrow.h"
#include "platform/data_manifest.h"
#include "platform/engine.h"
#include "platform/font.h"
#include "platform/json_file.h"
#include "platform/scene_loader.h"
#include "platform/sprite_library.h"
#include "platform/ui.h"
#include "platform/ogg.h"
#include "script/data_manager.h"
#include "script/popup_manager.h"
#include "script/script_data.h"

namespace duel {

using nlohmann::json;

// Everything the tutorial owns, kept on the heap so that the lambdas and managers holding
// references into it stay valid. Members are destroyed from the last to the first, so a field that
// others refer to belongs above them.
struct Tutorial::Parts {
    // Not owned. It stays null until Start runs, and from then on the engine must outlive the
    // tutorial, because the destructor calls into it.
    pf::Engine* engine = nullptr;
    std::unique_ptr<pf::SpriteLibrary> sprites;
    // Sounds by bare name, without folder or ending. The scene loader and the catalogue both look
    // them up here and share the same clip.
    std::map<std::string, pf::ClipRef> clips;
    pf::SceneLoader loader;  // keeps the templates alive
    // Shared with the engine's tree once MakeManagers adds it there. Null until LoadData has read
    // the scene.
    std::shared_ptr<pf::Node> root;
    script::ScriptTables tables;
    std::vector<script::CardInfo> cards;
    DuelTables duel;
    ScAssetManager assets;  // filled from the catalogue before the managers are made
    ScSoundManager sound;
    // The managers, made once the scene is loaded, each with the collaborators it uses.
    struct Managers;
    // Stands below the root, tables, assets and sound that the managers refer to, so the managers
    // are destroyed before them.
    std::unique_ptr<Managers> g;
    // Filled by ReadCatalogue and handed to the board layout in MakeManagers, before the board
    // manager wakes.
    std::array<Point, ScConst::BATCH_CARD_COUNT> playerSlots{}, computerSlots{};  // scene data
    pf::UserSettings settings;  // the player's, shared by the sound row and the speed control
    ShellButtons shell;         // the lessons are read with the data, the buttons woken with the managers
    std::string sceneDir;

};

// The game manager comes first: the others report to it, and until they are all made it only
// keeps references to them (it reaches them from its wake-up on).
struct Tutorial::Parts::Managers {
    // C++ builds the members in the order they are declared below, not in the order of this list,
    // so the two must be kept alike. A manager's constructor may call only into those declared
    // above it; references to later ones may be stored but not used yet.
    Managers(pf::Engine& e, pf::Node& menu, ScAssetManager& assets, ScSoundManager& sound, const DuelTables& tables)
        : lists(e),
          game(e, menu, lists, popup, ui, animation, assets, data, sound, tables),
          data(game),
          popup(e, menu, game, assets, sound, data),
          ui(e, menu, lists, game, popup, assets, sound, tables),
          animation(e, lists, game, ui, assets, sound),
          preview(e, menu, lists, popup, assets),
          cardDrag(e, lists, game, ui, animation, assets),
          speed(e, menu, popup, ui) {}
    // First, because the game, board, animation, preview and drag constructors all take it; being
    // first it is also destroyed last.
    CardLists lists;
    ScGameManager game;
    ScDataManager data;
    ScPopupManager popup;
    ScUIManager ui;
    ScAnimationManager animation;
    CardPreview preview;
    ScCardDrag cardDrag;
    SpeedControl speed;
};

Tutorial::Tutorial() : parts_(std::make_unique<Parts>()) {}
Tutorial::~Tutorial() {
    // The engine goes on living after this object, so handlers that point into the managers are
    // cleared before the managers go. Without a call to Start there is no engine and nothing to
    // clear.
    if (parts_->engine) {  // they reach the managers
        parts_->engine->events.SetUnansweredHandler(nullptr);
        parts_->engine->events.SetHoldHandler(nullptr);
    }
}

namespace {

// Teaches the scene loader the game's own components. The loader calls each function with the
// component's JSON and the node it belongs to.
void RegisterGameComponents(pf::SceneLoader& loader) {
    loader.Register("scCard", [](const json& j, pf::Node& n, pf::LoadContext& ctx) {
        // A component the node already has is reused, so the settings land on it instead of on a
        // second copy.
        ScCard* c = n.Get<ScCard>() ? n.Get<ScCard>() : n.Add<ScCard>();
        if (j.contains("enabled")) c->SetEnabled(pf::JsonBool(j, ctx, "enabled"));
    });
    // The timed activators wait up to an hour.
    loader.Register("scEnable", [](const json& j, pf::Node& n, pf::LoadContext& ctx) {
        ScEnable* c = n.Get<ScEnable>() ? n.Get<ScEnable>() : n.Add<ScEnable>();
        // Seconds, from 0 to 3600; without a "delay" the activator waits one second.
        c->Delay = j.contains("delay") ? pf::JsonFloat(j, ctx, "delay", 0, 3600) : 1.0f;
    });
    loader.Register("scDisable", [](const json& j, pf::Node& n, pf::LoadContext& ctx) {
        ScDisable* c = n.Get<ScDisable>() ? n.Get<ScDisable>() : n.Add<ScDisable>();
        c->Delay = j.contains("delay") ? pf::JsonFloat(j, ctx, "delay", 0, 3600) : 1.0f;
    });
}

// Reads one object section of the scene file (the part the node loader does not read).
bool ReadSection(const std::string& path, const char* key, json& out, std::string* error) {
    // The whole file is parsed again for each section asked for, and only the named object is
    // copied out. On failure "out" keeps what it had.
    json doc;
    std::string why;
    if (!pf::ReadJsonFile(path, doc, &why, true)) {
        *error = path + ": " + why;
        return false;
    }
    if (!doc.contains(key) || !doc.at(key).is_object()) {
        *error = path + ": needs an object \"" + key + "\"";
        return false;
    }
    out = doc.at(key);
    return true;
}

// Reads one side's slot centres. The count must match exactly, since the board has a fixed number
// of slots and a short list would leave some at the origin. After a failure "out" may already hold
// the points before the bad one.
bool ReadSlots(const json& slots, const char* side, std::array<Point, ScConst::BATCH_CARD_COUNT>& out,
               const std::string& file, std::string* error) {
    const json* v = slots.contains(side) ? &slots.at(side) : nullptr;
    if (!v || !v->is_array() || v->size() != ScConst::BATCH_CARD_COUNT) {
        *error = file + ": \"boardSlots\" needs \"" + side + "\" with ten [x, y] points";
        return false;
    }
    // The shape of each entry is tested before its numbers, because p[0] and p[1] may be read only
    // once it is known to be an array of two. For example [12.5, -80] is stored as x 12.5 and y
    // -80, while [12.5] is refused.
    for (size_t i = 0; i < out.size(); ++i) {
        const json& p = v->at(i);
        double x = 0, y = 0;
        if (!p.is_array() || p.size() != 2 || !pf::JsonNumber(p[0], -10000, 10000, x) ||
            !pf::JsonNumber(p[1], -10000, 10000, y)) {
            *error = file + ": boardSlots." + side + "[" + std::to_string(i) + "] must be [x, y] (each from -10000 to 10000)";
            return false;
        }
        out[i] = {float(x), float(y)};
    }
    return true;
}

// The highlight frame's anchor, pivot and scale come from the duel's tables, the one place the
// card art is laid out from too: on the scale-up card and on the bare card image template, where
// it starts on the attribute.
void ApplyMarkFrame(const DuelTables& t, pf::Node& menu, const pf::SceneLoader& loader) {
    const MarkFrame& f = t.frame;
    // May be null when the tables have no such mark; the frame then still gets its anchor, pivot
    // and scale but keeps the position and size from the scene.
    const MarkPlace* start = t.Mark("attribute");
    auto apply = [&f, start](pf::Node* mark) {
        // The searches below may find nothing, and a card without a mark is simply left as it is.
        if (!mark) return;
        mark->SetAnchors(f.anchor, f.anchor);
        mark->SetPivot(f.pivot);
        mark->SetLocalScale({f.scale.x, f.scale.y, 1});
        if (start) {
            mark->SetAnchoredPosition(start->pos);
            mark->SetSizeDelta(start->size);
        }
    };
    if (pf::Node* scaleUp = menu.Find("ScaleUp")) apply(scaleUp->FindPath("imgCard/imgMark"));
    // The templates themselves are changed, while loading and before any manager exists, so there
    // is no later moment at which a card would need this done to it.
    for (const auto& [name, tmpl] : loader.Templates())
        if (pf::Node* mark = tmpl->Find("imgMark")) apply(mark);
}

// Every text the game can put on screen: the script, the scene's and templates' texts, the
// popups' own labels, the turn number and the digits of life points and damage.
std::string ShownTexts(const script::ScriptTables& script, const std::vector<script::CardInfo>& cards,
                       const pf::Node& root, const pf::SceneLoader& loader) {
    // The result is only a supply of characters for the font check, so order and repeats do not
    // matter. A new source of on-screen text must be added here, or characters found only in it go
    // unchecked.
    std::string out = ScPopupManager::FixedLabels() + JumpEntry::Labels() + CardPreview::Labels(cards) + "TURN 0123456789-";
    for (const auto* deck : {&script.deck0, &script.deck1})
        for (const auto& [key, lines] : *deck)
            for (const auto& l : lines) out += l;
    // Walks the scene and every template with an explicit stack instead of recursion. Inactive
    // nodes are visited too, since their texts may be shown later.
    std::vector<const pf::Node*> open{&root};
    for (const auto& [name, tmpl] : loader.Templates()) open.push_back(tmpl.get());
    while (!open.empty()) {
        const pf::Node* n = open.back();
        open.pop_back();
        if (const auto* t = n->Get<pf::Text>()) out += t->text;
        for (const auto& c : n->Children()) open.push_back(c.get());
    }
    return out;
}

}  // namespace

// Loads and wires the whole tutorial; false leaves the reason in "error". The accessors that reach
// a manager may be used only after this has returned true.
bool Tutorial::Start(pf::Engine& engine, const TutorialOptions& o, std::string* error) {
    Parts& p = *parts_;
    p.engine = &engine;
    const std::string sceneDir = p.sceneDir = o.dataDir + "/scene";
    const std::string scenePath = sceneDir + "/scene.json";
    // Made before any loading, because the scene loader's picture hook reads through this pointer.
    p.sprites = std::make_unique<pf::SpriteLibrary>(o.dataDir + "/art");
    // The files are checked against the build's manifest last: a file the loaders refuse is
    // named with what is wrong in it, one that reads well but is not what the build shipped (a
    // picture with a damaged body) by its size or checksum.
    return LoadSounds(p, o.dataDir, error) && LoadData(p, engine, sceneDir, error) &&
           ReadCatalogue(p, scenePath, error) && pf::CheckManifest(o.dataDir, error) &&
           MakeManagers(p, engine, o, scenePath, error);
}

bool Tutorial::LoadSounds(Parts& p, const std::string& dataDir, std::string* error) {
    // The sounds were synthesised by the build into sound/*.ogg.
    for (int k = 0; k < assets::kSoundKindCount; ++k) {
        const std::string name = assets::SoundName(assets::SoundKind(k));
        const std::string path = dataDir + "/sound/" + name + ".ogg";
        std::string why;
        pf::ClipRef clip = pf::LoadOgg(path, name, &why);
        if (!clip) {
            *error = why + " (the sounds are made by the build: run make)";
            return false;
        }
        // Must be stored under the same bare name that the scene and catalogue files use.
        p.clips[name] = clip;
    }
    // These hooks hold a reference to the parts and are called later, while LoadData reads the
    // scene, so they have to be set before it.
    p.loader.sprites = [&p](const std::string& name, std::string* why) { return p.sprites->Get(name, why); };
    // An unknown name gives a null clip rather than adding an empty entry to the map, as the []
    // operator would.
    p.loader.clips = [&p](const std::string& name, std::string*) -> pf::ClipRef {
        auto it = p.clips.find(name);
        return it == p.clips.end() ? nullptr : it->second;
    };
    RegisterGameComponents(p.loader);

    return true;
}

bool Tutorial::LoadData(Parts& p, pf::Engine& engine, const std::string& sceneDir, std::string* error) {
    // Data: the script, the cards, the scene and its templates.
    if (!script::LoadScriptTables(sceneDir + "/script.json", p.tables, error) ||
        !CheckScriptBlocks(p.tables, sceneDir + "/script.json", error))
        return false;
    if (!script::LoadCardCatalogue(sceneDir + "/cards.json", p.cards, error)) return false;
    if (!LoadDuelTables(sceneDir + "/duel.json", p.duel, error)) return false;
    if (!p.shell.LoadLessons(sceneDir + "/lessons.json", error)) return false;
    const std::string scenePath = sceneDir + "/scene.json";
    // The loader reports trouble by throwing; here that becomes the false-and-message form the
    // other steps use. One loader reads both files, and ReadCatalogue later looks up templates and
    // animations in it by name.
    try {
        p.loader.LoadFile(sceneDir + "/fx.json");
        p.loader.LoadFile(scenePath);
    } catch (const pf::SceneError& e) {
        *error = e.what();
        return false;
    }
    p.root = p.loader.TakeRoot();
    if (!p.root) {
        *error = scenePath + ": needs a \"root\" object (the controller object \"Menu\")";
        return false;
    }
    // Checked before any code relies on particular nodes being in the scene, so a missing one is
    // reported with the file's name.
    if (!CheckSceneContract(*p.root, scenePath, error)) return false;
    // A damaged font opens but draws nothing: every character the game shows must have ink.
    if (engine.fonts && !engine.fonts->DrawsAll(ShownTexts(p.tables, p.cards, *p.root, p.loader) + p.shell.Labels(), error))
        return false;
    // Needs both the duel tables and the loaded templates, so it comes after all the reading.
    ApplyMarkFrame(p.duel, *p.root, p.loader);

    return true;
}

// Turns the names in the scene file's catalogue into loaded pictures, clips, templates and
// animations, stored in the asset manager. A name that cannot be resolved is an error here, at the
// start, not when the game first needs it.
bool Tutorial::ReadCatalogue(Parts& p, const std::string& scenePath, std::string* error) {
    // The asset catalogue.
    json cat, slots;
    if (!ReadSection(scenePath, "catalogue", cat, error) || !ReadSection(scenePath, "boardSlots", slots, error))
        return false;
    if (!ReadSlots(slots, "player", p.playerSlots, scenePath, error) ||
        !ReadSlots(slots, "computer", p.computerSlots, scenePath, error))
        return false;
    ScAssetManager& a = p.assets;
    auto tmpl = [&](const char* key, const pf::Node*& out) {
        // A missing key gives an empty name, which then fails as a template of no name. A value
        // that is not a string throws, and the catch at the end of this method reports it.
        const std::string name = cat.value(key, std::string());
        out = p.loader.Template(name);
        if (!out) *error = scenePath + ": catalogue \"" + key + "\" names no template (\"" + name + "\")";
        return out != nullptr;
    };
    auto sprite = [&](const std::string& name, const char* key, pf::SpriteRef& out) {
        std::string why;
        out = p.sprites->Get(name, &why);
        if (!out) *error = scenePath + ": catalogue \"" + key + "\": picture \"" + name + "\" cannot be loaded (" + why + ")";
        return out != nullptr;
    };
    auto sprites = [&](const char* key, std::vector<pf::SpriteRef>& out) {
        if (!cat.contains(key) || !cat.at(key).is_array()) {
            *error = scenePath + ": catalogue needs a list \"" + key + "\"";
            return false;
        }
        out.clear();
        for (const json& n : cat.at(key)) {
            // The slot is added first and filled in place, so the pictures keep the order of the
            // file and a picture's place in the list is its index.
            out.emplace_back();
            if (!sprite(n.get<std::string>(), key, out.back())) return false;
        }
        return true;
    };
    auto clips = [&](const char* key, std::vector<pf::ClipRef>& out) {
        if (!cat.contains(key) || !cat.at(key).is_array()) {
            *error = scenePath + ": catalogue needs a list \"" + key + "\"";
            return false;
        }
        out.clear();
        for (const json& n : cat.at(key)) {
            // Clips are not loaded again: the list shares those LoadSounds read, so a name without
            // a sound file is refused.
            auto it = p.clips.find(n.get<std::string>());
            if (it == p.clips.end()) {
                *error = scenePath + ": catalogue \"" + key + "\": no sound \"" + n.get<std::string>() + "\"";
                return false;
            }
            out.push_back(it->second);
        }
        return true;
    };
    try {
        // The same k picks the name from kPrefNames and the Pref value, so the two must stay in
        // the same order. All prefabs are set before the card template is checked below.
        for (size_t k = 0; k < kPrefCount; ++k) {
            const pf::Node* node = nullptr;
            if (!tmpl(kPrefNames[k], node)) return false;
            a.SetPrefab(Pref(k), node);
        }
        if (!CheckCardTemplate(*a.Prefab(Pref::Card), scenePath, error)) return false;
        if (!sprite(cat.value("prefSpCardB", std::string()), "prefSpCardB", a.prefSpCardB)) return false;
        // Sized before the loop because each face is stored at its card's own index, not in the
        // order of the file. A card with index 7 fills entry 7 even when it is read first.
        a.prefSpCard.assign(script::kCatalogueSize, nullptr);  // the loader guarantees indices 0-29
        for (const auto& c : p.cards)
            if (!sprite(c.face, "card faces", a.prefSpCard[size_t(c.index)])) return false;
        if (!sprites("prefSpBackground", a.prefSpBackground) || !sprites("prefSpBoard", a.prefSpBoard) ||
            !sprites("prefSpBoard2", a.prefSpBoard2) || !sprites("prefSpCutIn", a.prefSpCutIn) ||
            !sprites("prefSpPhaseBorder", a.prefSpPhaseBorder) || !sprites("prefSpPhaseIn", a.prefSpPhaseIn))
            return false;
        if (!clips("clips", a.clips) || !clips("drawCardClip", a.drawCardClip)) return false;
        // The file gives a list like the other clips, but the game keeps a single one, so an empty
        // list and a list of two are both refused.
        std::vector<pf::ClipRef> hint;
        if (!clips("hintClip", hint)) return false;
        if (hint.size() != 1) {
            *error = scenePath + ": catalogue \"hintClip\" must name one sound";
            return false;
        }
        a.hintClip = hint[0];
        a.animationController.clear();
        // This list is optional: when it is missing an empty one is used, unlike the picture and
        // clip lists, whose absence is an error.
        const json controllers = cat.contains("animationController") ? cat.at("animationController") : json::array();
        for (const json& n : controllers) {
            auto clip = p.loader.Animation(n.get<std::string>());
            if (!clip) {
                *error = scenePath + ": catalogue \"animationController\": no animation \"" + n.get<std::string>() + "\"";
                return false;
            }
            a.animationController.push_back(clip);
        }
    } catch (const json::exception& e) {
        *error = scenePath + ": malformed catalogue: " + e.what();
        return false;
    }

    return true;
}

bool Tutorial::MakeManagers(Parts& p, pf::Engine& engine, const TutorialOptions& o, const std::string& scenePath,
                            std::string* error) {
    // The scene goes live; the managers wake up in the controller object's order.
    engine.Root()->AddChild(p.root);
    // Made only now, because the constructors take the scene's root and the filled assets. From
    // here on the managers' addresses must not change, since the engine callbacks below refer to
    // them.
    p.g = std::make_unique<Parts::Managers>(engine, *p.root, p.assets, p.sound, p.duel);
    Parts::Managers& g = *p.g;
    // The controller gets a plain pointer to the drag manager, which stays owned by the managers
    // object.
    p.root->Add<ScController>()->cardDrag = &g.cardDrag;
    try {
        // Comes before the board manager wakes, so that the layout already knows its slot centres.
        // An exception from this or any later wake-up ends the start with its text as the error.
        g.ui.Layout().SetSlotCentres(p.playerSlots, p.computerSlots);
        g.data.Awake(p.tables, p.cards);
        // Replaces the default settings before the sound and the speed control are given this same
        // object, so both work with the player's saved values.
        p.settings = pf::UserSettings(o.settingsFile);
        p.sound.UseSettings(p.settings, o.muted);
        p.sound.Awake(engine, *p.root, p.assets);
        g.game.Awake();
        g.ui.Awake();
        g.popup.Awake();
        g.preview.Awake(p.cards);
        g.speed.Awake(p.settings);
        p.shell.Awake(*p.root, g.game);
    } catch (const std::exception& e) {
        *error = scenePath + ": " + e.what();
        return false;
    }
    // Done after every manager is awake and before the pictures are planned, since the plan starts
    // from the state and deck set here. Without a deck option -1 is passed, and in test mode the
    // plan raises a negative deck to 0.
    if (o.state) g.game.Test().StartInTestMode(*o.state, o.deck.value_or(-1));
    // The pictures on screen first, then those of the coming states, then all but the title's
    // and the decks', decoded before they are first drawn.
    g.game.Pictures().Start(*p.sprites, pf::ShownSprites(engine.Root()), g.game.GetStateNum(),
                            g.game.Test().IsTestMode() ? std::max(g.game.GetDeckType(), 0) : g.game.GetDeckType());
    // Registered after the wake-ups have succeeded, so a start that failed there leaves none of
    // these callbacks in the engine. They hold references to the managers and run later from the
    // engine's loop.
    engine.AddStarter("game manager", [&g] { g.game.Start(); });
    engine.AddUpdater("game manager", [&g] { g.game.Update(); });
    engine.AddLateUpdater("speed", [&g] { g.speed.LateUpdate(); });
    // An enlarged card's detailed copy is let go half a second after its enlargement ends.
    engine.AddLateUpdater("pictures", [&p] { p.sprites->LetGoIdleDetails(15); });
    // The engine keeps this plain pointer into the managers, which is why the destructor clears
    // it.
    engine.events.SetHoldHandler(&g.preview);
    return true;
}

pf::Node* Tutorial::Controller() const { return parts_->root.get(); }
// This and the other accessors that go through the managers do not test for null, so they may be
// called only after a successful Start.
ScGameManager& Tutorial::Game() { return parts_->g->game; }
const ScGameManager& Tutorial::Game() const { return parts_->g->game; }
ScUIManager& Tutorial::Board() { return parts_->g->ui; }
ScPopupManager& Tutorial::Popups() { return parts_->g->popup; }
const ScPopupManager& Tutorial::Popups() const { return parts_->g->popup; }
ScAnimationManager& Tutorial::Animation() { return parts_->g->animation; }
ScDataManager& Tutorial::Data() { return parts_->g->data; }
ScAssetManager& Tutorial::Assets() { return parts_->assets; }
ScSoundManager& Tutorial::Sound() { return parts_->sound; }
pf::SpriteLibrary& Tutorial::Sprites() { return *parts_->sprites; }
const DuelTables& Tutorial::Tables() const { return parts_->duel; }

// Takes a snapshot of the running game as JSON, changing nothing. It reads through the managers
// and so needs a successful Start.
json Tutorial::Facts() const {
    const Parts& p = *parts_;
    json f = json::object();
    const ScGameManager& game = p.g->game;
    f["state"] = game.GetStateNum();
    f["deck"] = game.GetDeckType();
    f["test_mode"] = game.Test().IsTestMode();
    f["jump_entry"] = game.Test().JumpEntryText();  // what is typed after J, null when it is closed
    // Index 0 is the player's side and 1 the computer's, as in the slots below.
    f["lp"] = {p.g->ui.Life().GetHaveLP(0), p.g->ui.Life().GetHaveLP(1)};
    f["popup_root"] = p.g->popup.IsPopupActive();
    f["popups"] = p.g->popup.ShownTypes();
    f["script"] = p.g->popup.ScriptText();
    f["preview"] = p.g->preview.Fact();  // the card a held finger shows enlarged
    f["sound"] = {{"on", p.sound.IsSoundOn()}, {"muted", p.sound.IsMuted()}};
    f["speed"] = p.g->speed.Fact();  // the base speed, whether a hold speeds up, the debug factor
    // The cards of each list in list order, and the board slots, with their screen centres.
    auto screen = [](pf::Vec3 w) {
        // World positions have their origin in the middle of the screen with y upwards; screen
        // positions start at the top left with y downwards. World (0, 0) becomes [360, 640] and
        // (-360, 640) becomes [0, 0]. Rounding keeps two decimals, so x 10.123 gives 370.12.
        return json::array({std::round((w.x + 360.0f) * 100) / 100, std::round((640.0f - w.y) * 100) / 100});
    };
    auto centre = [&screen](const pf::Node* n) { return screen(n->WorldPosition()); };
    auto list = [&](const CardList& l) {
        json out = json::array();
        for (const auto& c : l) {
            const pf::Node* n = c.get();
            const ScCard* sc = n ? n->Get<ScCard>() : nullptr;
            if (!n || !sc) {
                // The null holds the card's place, so an index in this array still matches the
                // index in the game's list.
                out.push_back(nullptr);  // destroyed while still listed
                continue;
            }
            const auto* img = n->Get<pf::Image>();
            // "hit" is true only when the card has an image that takes pointer hits.
            json card = {{"card", sc->index},
                         {"id", sc->serial},
                         {"slot", sc->dropPosNum},
                         {"face_up", IsFaceUp(n)},
                         {"def", sc->isDef},
                         {"hit", img && img->raycastTarget},
                         {"center", centre(n)}};
            // The tip of the card's hint arrow while it is shown: where the guide points.
            const pf::Node* a = sc->arrow.get();
            // The "arrow" key is left out when the arrow or one of its parents is inactive, so a
            // reader must test for it.
            if (const auto* arrow = a && a->ActiveInHierarchy() ? a->Get<pf::CurvedArrow>() : nullptr) {
                // The arrow's end is stored in its own local space; its world matrix is applied
                // first, so the arrow's movement and scale count, and then the point is converted
                // to the screen.
                card["arrow"] = screen(a->WorldMatrix().Apply(arrow->end));
            }
            out.push_back(std::move(card));
        }
        return out;
    };
    f["hand"] = list(game.Lists().GetCardList());
    f["computer_hand"] = list(game.Lists().GetComputerCardList());
    f["board"] = list(game.Lists().GetCardBatchList());
    f["computer_board"] = list(game.Lists().GetComputerCardBatchList());
    f["grave"] = list(game.Lists().GetCardGraveList());
    f["computer_grave"] = list(game.Lists().GetComputerCardGraveList());
    f["temp_count"] = game.Lists().GetTempObjList().size();
    json slots = json::object();
    for (int side = 0; side < 2; ++side) {
        json row = json::array();
        for (int s = 0; s < ScConst::BATCH_CARD_COUNT; ++s) {
            const pf::Node* slot = p.g->ui.Layout().GetBatchCard(side, s);
            row.push_back({{"slot", s}, {"center", centre(slot)}, {"hit", slot->Get<pf::Image>()->raycastTarget}});
        }
        slots[side == 0 ? "player" : "computer"] = row;
    }
    f["slots"] = slots;
    return f;
}

// Reads and checks a jump command without touching the game. "state" is required, "deck" may be
// left out, and the two results are written only when every check has passed.
bool Tutorial::ReadJump(const json& cmd, int currentDeck, int& state, int& deck, std::string* error) {
    // A command without a deck keeps the current one, which the caller passes as 0 or 1.
    long long s = 0, d = currentDeck;
    if (!cmd.contains("state") || !pf::JsonWhole(cmd.at("state"), 0, kLastState, s)) {
        *error = std::string("\"state\" must be a state number ") + kStateRange;
        return false;
    }
    if (cmd.contains("deck") && !pf::JsonWhole(cmd.at("deck"), 0, 1, d)) {
        *error = "\"deck\" must be 0 or 1";
        return false;
    }
    // State and deck can each be in range and still not go together; an empty reason means the
    // jump is allowed.
    if (const std::string why = JumpRefusal(int(s), int(d)); !why.empty()) {
        *error = "no jump to state " + std::to_string(s) + " with deck " + std::to_string(d) + ": " + why + " (give \"deck\":1 for those)";
        return false;
    }
    state = int(s);
    deck = int(d);
    return true;
}

bool Tutorial::Jump(const json& cmd, json& answer, std::string* error) {
    ScGameManager& game = parts_->g->game;
    int state = 0, deck = 0;
    // The game's deck type may be negative, so anything up to 0 counts as deck 0 when the command
    // names none: -1 gives 0 and 1 gives 1.
    if (!ReadJump(cmd, game.GetDeckType() > 0 ? 1 : 0, state, deck, error)) return false;
    game.Test().Jump(state, deck);
    // The answer is read back from the game after the jump, so it reports where the game is and
    // not merely what was asked.
    answer["state"] = game.GetStateNum();
    answer["deck"] = game.GetDeckType();
    answer["test_mode"] = game.Test().IsTestMode();
    return true;
}

void Tutorial::OfferContinue(bool on) { parts_->shell.Offer(on); }
int Tutorial::BaseSpeed() const { return parts_->g->speed.Base(); }
void Tutorial::RunAtBaseSpeed(int base) { parts_->g->speed.RunAt(base); }

std::vector<json> Tutorial::TakeRequests() { return parts_->shell.Take(); }

// Lists each deck's lesson file, with its path put under the scene folder, and the states its
// lessons belong to, in lesson order.
json Tutorial::Lessons() const {
    json decks = json::array();
    for (const DeckLessons& d : parts_->shell.Lessons()) {
        json states = json::array();
        for (const Lesson& l : d.lessons) states.push_back(l.state);
        decks.push_back({{"path", parts_->sceneDir + "/" + d.path}, {"states", states}});
    }
    return decks;
}

// The return value says whether the key is known here, not whether the condition holds; that goes
// into "met". A known key with a bad value returns true with "error" set and "met" untouched, so
// the caller must look at the error first. An unknown key returns false and sets neither.
bool Tutorial::Condition(const std::string& key, const json& value, bool& met, std::string* error) const {
    const Parts& p = *parts_;
    long long n = 0;
    auto whole = [&](long long hi) { return pf::JsonWhole(value, 0, hi, n); };
    if (key == "state") {
        if (!whole(kLastState)) {
            *error = std::string("\"state\" must be a state number ") + kStateRange;
            return true;
        }
        // Both numbers must agree, so a state just being entered does not count yet. Going from 4
        // to 5, state 5 with previous 4 is not met; it is met once both are 5.
        met = p.g->game.GetStateNum() == int(n) && p.g->game.GetPrevStateNum() == int(n);
        return true;
    }
    if (key == "popup") {
        if (!whole(ScConst::POPUP_COUNT - 1)) {
            *error = "\"popup\" must be a popup type from 0 to 8";
            return true;
        }
        // POPUP_BG is given no node and a type may have none, and both read as not met. Activity
        // is tested through the parents as well, so a popup under a hidden root does not count as
        // shown.
        pf::Node* t = n == ScConst::POPUP_BG ? nullptr : p.g->popup.GetPopupType(int(n));
        met = t && t->ActiveInHierarchy();  // the menu lies outside the root, the others inside
        return true;
    }
    return false;
}

}  // namespace duel
