// The kitchen: taps in each state, the sticker's flight and its timing, the phrase chain, the
// remembered state, the start button during a notebook zoom, and bad sticker names.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

#include "KitchenTestKit.h"
#include "gameplay/BufferController.h"
#include "gameplay/BufferKey.h"
#include "engine/physics2d/BoxCollider2D.h"

using namespace kitchentest;
using KIV::FXName;
using KIV::Scenes;

namespace {

// Drives the kitchen with taps at fixed points and checks the state, the picture, the speech and
// the scene that follow. For the tap table, Enter brings a fresh Kitchen into a state, RunTapRows
// taps one target, and ExpectShown compares the settled kitchen with kShown. The other tests
// follow one path in time: a sticker's flight out and back, the phrase chain sampled by Heard, the
// state remembered in BufferController, and a zoom cut short. An open video has to be set before
// Load, because it decides whether the kitchen opens at Start or at the fridge. The waits between
// taps are chosen to fall before or after a tween's end, so changing a duration in the kitchen
// means changing them too.
enum class Target { StartButton, Fridge, Notebook, Sticker, CentredSticker, CloseButton, Background };

// A target is a place, not an object: CentredSticker is tapped in states where no sticker is
// centred, and the row then expects whatever else lies there to react. Sticker is the pancakes'
// home and not the jam's, since Enter sends the jam to the centre.
engine::Vector3 PointOf(Target t) {
    switch (t) {
        case Target::StartButton: return Points::startButton;
        case Target::Fridge: return Points::fridge;
        case Target::Notebook: return Points::notebook;
        case Target::Sticker: return Points::pancakesHome;
        case Target::CentredSticker: return Points::centre;
        case Target::CloseButton: return Points::closeOfCentred;
        case Target::Background: return Points::background;
    }
    // Reached only by a value outside the enum, as the switch returns for every named target.
    return {};
}

// What a settled state shows: the usable buttons, clouds and lights, and where the camera ends.
struct Shown {
    // Each flag stands for a button together with its cloud and light, except start, for which
    // ExpectShown checks the button alone.
    bool notebook, fridge, start;
    engine::Vector2 camera;
    float size;
};
// CloseupNotebook has no entry because it never settles: its zoom ends in another scene.
// ExpectShown looks up with at(), which throws for a state missing here.
const std::map<State, Shown> kShown = {
    {State::Start, {true, true, false, {0.0f, 0.0f}, 5.0f}},
    {State::CloseupFridge, {true, false, true, {3.2f, -1.0f}, 4.3f}},
    {State::RecipeActive, {false, false, false, {3.2f, -1.0f}, 4.3f}},
};

// Brings a kitchen with an open video (so Start is reachable) into a state. Jam is the centred sticker.
void Enter(Kitchen& k, State s) {
    // Must come before Load. Without an open video the kitchen goes straight to the fridge and the
    // check for Start below would fail.
    Kitchen::OpenVideo();
    ASSERT_TRUE(k.Load());
    k.world.StepSeconds(0.6);
    ASSERT_EQ(Kitchen::Controller()->State(), State::Start);
    if (s == State::Start) return;
    if (s == State::CloseupNotebook) {
        // Starts a 1.5 s zoom and returns without a step, so the caller's tap lands while the zoom
        // is still running.
        Kitchen::Controller()->ChangeState(State::CloseupNotebook, 1.5f);
        return;  // the tap comes at once, well inside the zoom
    }
    // A zero-length zoom still needs an update to end, hence the two steps after it.
    Kitchen::Controller()->ChangeState(State::CloseupFridge, 0.0f);
    k.world.Step(2);
    if (s == State::CloseupFridge) return;
    k.Tap(Points::jamHome);
    // The flight takes 1 s. Waiting 1.1 s makes sure the close button and the dimmed background
    // already take taps.
    k.world.StepSeconds(1.1);
    ASSERT_EQ(Kitchen::Controller()->State(), State::RecipeActive);
}

// Call it only once the tweens have ended: the camera is compared to within a thousandth, so a
// zoom still under way would fail.
void ExpectShown(State s) {
    SCOPED_TRACE(KIV::Enum::Name(s));
    auto* c = Kitchen::Controller();
    const Shown& want = kShown.at(s);
    EXPECT_EQ(c->_notebookButton->enabled(), want.notebook);
    EXPECT_EQ(c->noteboockCloud->activeSelf(), want.notebook);
    EXPECT_EQ(c->noteboockLight->isPlaying(), want.notebook);
    EXPECT_EQ(c->_fridgeButton->enabled(), want.fridge);
    EXPECT_EQ(c->coockingCloud->activeSelf(), want.fridge);
    EXPECT_EQ(c->fridgerLight->isPlaying(), want.fridge);
    EXPECT_EQ(c->_startButton->enabled(), want.start);
    engine::Camera* cam = engine::Camera::main();
    EXPECT_NEAR(cam->transform()->position().x, want.camera.x, 1e-3);
    EXPECT_NEAR(cam->transform()->position().y, want.camera.y, 1e-3);
    EXPECT_NEAR(cam->orthographicSize(), want.size, 1e-3);
    // The zoom may change the camera's x, y and size, but its depth has to stay at -10.
    EXPECT_NEAR(cam->transform()->position().z, -10.0f, 1e-3);
    bool centred = s == State::RecipeActive;
    // The background takes taps only while a sticker is centred; otherwise it would catch those
    // meant for the fridge and its stickers.
    EXPECT_EQ(c->_recipesBackgroundCollider2d->enabled(), centred);
    EXPECT_EQ(Kitchen::AnyStickerColliderOn(), true) << "home stickers, or the centred one, react";
}

// One table for every state against every target, run a state at a time.
struct Row {
    State from;
    Target target;
    std::optional<State> next;  // none: the scene switched
    // Read only when next is empty. Rows that stay in the kitchen carry RecipeSelection, which
    // RunTapRows checks by itself.
    Scenes scene;
};
// Four states by seven targets make 28 rows. A new state needs its own rows and its own TEST
// below, since RunTapRows skips rows whose from differs.
const Row kTapRows[] = {
        {State::Start, Target::StartButton, State::Start, Scenes::RecipeSelection},
        {State::Start, Target::Fridge, State::CloseupFridge, Scenes::RecipeSelection},
        {State::Start, Target::Notebook, std::nullopt, Scenes::YouTubeMainPage},
        {State::Start, Target::Sticker, State::CloseupFridge, Scenes::RecipeSelection},  // the fridge lies nearer
        {State::Start, Target::CentredSticker, State::CloseupFridge, Scenes::RecipeSelection},
        {State::Start, Target::CloseButton, State::CloseupFridge, Scenes::RecipeSelection},
        {State::Start, Target::Background, State::Start, Scenes::RecipeSelection},
        // Entered from Start: nothing is usable, and the zoom opens the channel.
        {State::CloseupNotebook, Target::StartButton, std::nullopt, Scenes::YouTubeMainPage},
        {State::CloseupNotebook, Target::Fridge, std::nullopt, Scenes::YouTubeMainPage},
        {State::CloseupNotebook, Target::Notebook, std::nullopt, Scenes::YouTubeMainPage},
        {State::CloseupNotebook, Target::Sticker, std::nullopt, Scenes::YouTubeMainPage},
        {State::CloseupNotebook, Target::CentredSticker, std::nullopt, Scenes::YouTubeMainPage},
        {State::CloseupNotebook, Target::CloseButton, std::nullopt, Scenes::YouTubeMainPage},
        {State::CloseupNotebook, Target::Background, std::nullopt, Scenes::YouTubeMainPage},
        {State::CloseupFridge, Target::StartButton, State::Start, Scenes::RecipeSelection},
        {State::CloseupFridge, Target::Fridge, State::CloseupFridge, Scenes::RecipeSelection},
        {State::CloseupFridge, Target::Notebook, std::nullopt, Scenes::YouTubeMainPage},
        {State::CloseupFridge, Target::Sticker, State::RecipeActive, Scenes::RecipeSelection},
        {State::CloseupFridge, Target::CentredSticker, State::CloseupFridge, Scenes::RecipeSelection},
        {State::CloseupFridge, Target::CloseButton, State::CloseupFridge, Scenes::RecipeSelection},
        {State::CloseupFridge, Target::Background, State::CloseupFridge, Scenes::RecipeSelection},
        // The dimmed background catches whatever the centred sticker does not cover.
        {State::RecipeActive, Target::StartButton, State::CloseupFridge, Scenes::RecipeSelection},
        {State::RecipeActive, Target::Fridge, State::CloseupFridge, Scenes::RecipeSelection},
        {State::RecipeActive, Target::Notebook, State::CloseupFridge, Scenes::RecipeSelection},
        {State::RecipeActive, Target::Sticker, State::CloseupFridge, Scenes::RecipeSelection},
        {State::RecipeActive, Target::CentredSticker, std::nullopt, Scenes::CookingJam},
        {State::RecipeActive, Target::CloseButton, State::CloseupFridge, Scenes::RecipeSelection},
        {State::RecipeActive, Target::Background, State::CloseupFridge, Scenes::RecipeSelection},
};

void RunTapRows(State from) {
    for (const Row& r : kTapRows) {
        if (r.from != from) continue;
        SCOPED_TRACE(KIV::Enum::Name(r.from) + " tap " + std::to_string(static_cast<int>(r.target)));
        // A new kitchen for each row, so one tap's state, camera and scene don't carry over to the
        // next.
        Kitchen k;
        Enter(k, r.from);
        // An ASSERT inside Enter leaves only Enter, so the failure has to be looked for here
        // before tapping a kitchen in the wrong state.
        if (::testing::Test::HasFatalFailure()) return;
        k.calls.effects.clear();
        k.Tap(PointOf(r.target));
        if (r.next) {
            // Outlasts both the 1.5 s zoom and the 1 s flight, so ExpectShown sees a settled
            // kitchen.
            k.world.StepSeconds(1.7);
            EXPECT_EQ(KIV::SceneLoader::GetCurrentScene(), Scenes::RecipeSelection);
            ASSERT_NE(Kitchen::Controller(), nullptr);
            EXPECT_EQ(Kitchen::Controller()->State(), *r.next);
            ExpectShown(*r.next);
        } else {
            // Waits on the scene and not on a fixed time, because a switch from the notebook has a
            // zoom before it and one from the centred sticker does not.
            EXPECT_TRUE(k.world.WaitUntil([&] { return KIV::SceneLoader::GetCurrentScene() == r.scene; }, 5.0));
            EXPECT_TRUE(k.Settled());
        }
        EXPECT_EQ(k.world.errorCount(), 0u) << ::testing::PrintToString(k.world.errors());
    }
}

TEST(KitchenTapTest, Start) { RunTapRows(State::Start); }
TEST(KitchenTapTest, CloseupNotebook) { RunTapRows(State::CloseupNotebook); }
TEST(KitchenTapTest, CloseupFridge) { RunTapRows(State::CloseupFridge); }
TEST(KitchenTapTest, RecipeActive) { RunTapRows(State::RecipeActive); }

// Follows one sticker out and back, looking shortly before and shortly after the one-second mark
// each way: at about 0.9 s the colliders are still off, at about 1.1 s they are on.
TEST(KitchenStickerTest, CollidersOffDuringTheFlightAndTheCloseButtonUsableFromOneSecond) {
    Kitchen k;
    ASSERT_TRUE(k.Load());  // no open video: the fridge at once
    k.world.Step(2);
    auto* c = Kitchen::Controller();
    ASSERT_EQ(c->State(), State::CloseupFridge);
    engine::GameObject* jam = Kitchen::Sticker("Image_Recipe_Jam");
    engine::GameObject* close = jam->transform()->Find("Image_Button_Close")->gameObject();
    auto* order = jam->GetComponent<KIV::SpriteOrderAndLayerController>();
    // The sticker's sprites: lowest and highest order at home, and the play mark's place between them.
    auto* play = c->_recipesLayerControllers[4].play.get();
    const int home = order->minSpriteOrder(), top = order->maxSpriteOrder(), playAt = play->sortingOrder();
    // Without a spread between lowest and highest order, the checks below could not tell a shifted
    // sticker from one flattened onto a single order.
    ASSERT_LT(home, top);

    k.Tap(Points::jamHome);
    EXPECT_EQ(k.calls.effects, std::vector<int>{static_cast<int>(FXName::button_play)});
    // At once, so it draws above the dimming background (100) from the start of the flight.
    EXPECT_EQ(order->minSpriteOrder(), 125);
    // The whole sticker moves by the same amount, so its parts keep their order among themselves.
    // A home range of 10 to 14, for instance, would become 125 to 129.
    EXPECT_EQ(order->maxSpriteOrder(), 125 + top - home);
    EXPECT_EQ(play->sortingOrder(), 125 + playAt - home);
    EXPECT_GT(jam->GetComponent<engine::SpriteRenderer>()->sortingOrder(),
              c->_recipesBackgroundSprite->sortingOrder());
    // The state changes at the tap, not on arrival, so RecipeActive alone doesn't mean that the
    // close button can be used yet.
    EXPECT_EQ(c->State(), State::RecipeActive);
    k.world.StepSeconds(0.9);
    EXPECT_FALSE(Kitchen::AnyStickerColliderOn());
    EXPECT_FALSE(Kitchen::ColliderOn(close));
    EXPECT_FALSE(c->_recipesBackgroundCollider2d->enabled());
    // A tap on the background before the close button has faded in does nothing.
    k.Tap(Points::background);
    EXPECT_EQ(c->State(), State::RecipeActive);
    k.world.StepSeconds(0.2);
    EXPECT_TRUE(Kitchen::ColliderOn(jam));
    EXPECT_TRUE(Kitchen::ColliderOn(close));
    EXPECT_TRUE(c->_recipesBackgroundCollider2d->enabled());
    // The controller has to hold the close button of this very sticker, as each sticker has its
    // own.
    EXPECT_EQ(c->_currentCloseButton.get(), close->GetComponent<engine::Collider2D>());
    EXPECT_NEAR(jam->transform()->localScale().x, 3.0f, 1e-4);
    EXPECT_NEAR(jam->transform()->position().x, Points::centre.x, 1e-4);
    EXPECT_NEAR(jam->transform()->position().y, Points::centre.y, 1e-4);
    // Folds a full turn onto zero: an angle of 360 becomes 720, whose remainder is 0, so a sticker
    // that ends on 360 degrees counts as upright.
    EXPECT_NEAR(std::fmod(jam->transform()->eulerAngles().z + 360.0f, 360.0f), 0.0f, 1e-2);
    EXPECT_NEAR(c->_recipesBackgroundSprite->color().a, 0.6f, 1e-4);
    EXPECT_NEAR(c->_recipesLayerControllers[4].play->color().a, 1.0f, 1e-4);
    EXPECT_NEAR(close->GetComponent<engine::SpriteRenderer>()->color().a, 1.0f, 1e-4);

    // Back home: the home order comes back when the move ends, and the stickers react again.
    k.Tap(Points::closeOfCentred);
    EXPECT_EQ(c->State(), State::CloseupFridge);
    // Both ways of closing go off at once, so a second tap during the flight home can't start
    // another close.
    EXPECT_FALSE(Kitchen::ColliderOn(close));
    EXPECT_FALSE(c->_recipesBackgroundCollider2d->enabled());
    k.world.StepSeconds(0.9);
    EXPECT_FALSE(Kitchen::AnyStickerColliderOn());
    // The raised order lasts for the whole way back; dropping it earlier would put the sticker
    // behind the dimming background while it still moves.
    EXPECT_EQ(order->minSpriteOrder(), 125);
    k.world.StepSeconds(0.2);
    EXPECT_EQ(order->minSpriteOrder(), home);
    EXPECT_EQ(play->sortingOrder(), playAt);
    for (auto& s : c->_recipesLayerControllers)
        EXPECT_TRUE(Kitchen::ColliderOn(s.layer->gameObject())) << s.layer->gameObject()->name();
    EXPECT_NEAR(jam->transform()->localScale().x, 1.0f, 1e-4);
    // Home is the origin of the sticker's parent, hence a local position of zero.
    EXPECT_NEAR(jam->transform()->localPosition().x, 0.0f, 1e-4);
    EXPECT_NEAR(jam->transform()->localPosition().y, 0.0f, 1e-4);
    EXPECT_NEAR(c->_recipesBackgroundSprite->color().a, 0.0f, 1e-4);
    EXPECT_NEAR(close->GetComponent<engine::SpriteRenderer>()->color().a, 0.0f, 1e-4);
}

TEST(KitchenBannerTest, OnlyTheJamMovesTheBannerBeforeItsSwitch) {
    // Runs through every value of RecipeName, so a recipe added to the enum is tested too and
    // needs a sticker object of the same name in the scene.
    for (auto& s : KIV::Enum::Values<KIV::RecipeName>()) {
        const std::string name = KIV::Enum::Name(s);
        SCOPED_TRACE(name);
        Kitchen k;
        ASSERT_TRUE(k.Load());
        k.world.Step(2);
        k.Tap(Kitchen::Sticker(name)->transform()->position());
        k.world.StepSeconds(1.1);
        ASSERT_EQ(Kitchen::Controller()->State(), State::RecipeActive);
        k.Tap(Points::centre);
        // Checked straight after the tap, while the switch has begun but the kitchen is still
        // loaded; the banner has to have moved by then.
        ASSERT_TRUE(SceneLoaderBase::IsLoadingLevel());
        // Bottom-left without showing or hiding it, while the kitchen is still the scene.
        EXPECT_EQ(bannerCalls, s == KIV::RecipeName::Image_Recipe_Jam ? std::vector<std::string>{"BottomLeft"}
                                                                      : std::vector<std::string>{});
        EXPECT_EQ(k.calls.effects.back(), static_cast<int>(FXName::button_play));
        ASSERT_TRUE(k.Settled());
    }
}

// Speech clips heard, each once, in order.
std::vector<std::string> Heard(Kitchen& k, double seconds, std::vector<double>* at = nullptr) {
    // Samples the playing clip once a frame and records a change of name. One clip played twice
    // with no silent frame between counts once; after a silent frame it counts again.
    std::vector<std::string> heard;
    double t = 0;
    std::string last;
    while (t < seconds) {
        // Sampled before the step, so a clip already playing when Heard is called is recorded at
        // time 0.
        std::string now = Kitchen::SpeechClip();
        if (!now.empty() && now != last) {
            heard.push_back(now);
            if (at) at->push_back(t);
        }
        // Silence is stored too, which is what lets the same clip be recorded again later.
        last = now;
        k.world.Step();
        // Time is counted from the call in steps of a sixtieth, so the entries in at are good for
        // differences between phrases, not as scene times.
        t += 1.0 / 60.0;
    }
    return heard;
}

TEST(KitchenPhraseTest, EachStickerNamesItsRecipeBetweenTheTwoFixedPhrases) {
    // Written out because the names don't always match: the eggs sticker goes with the omelette
    // phrase.
    const std::pair<const char*, KIV::PName> table[] = {
        {"Image_Recipe_Cookies", KIV::PName::WumpiCookies}, {"Image_Recipe_Cupcakes", KIV::PName::WumpiCupcakes},
        {"Image_Recipe_Eclairs", KIV::PName::WumpiEclairs}, {"Image_Recipe_Eggs", KIV::PName::WumpiOmelette},
        {"Image_Recipe_Jam", KIV::PName::WumpiJam},         {"Image_Recipe_Cake", KIV::PName::WumpiCake},
        {"Image_Recipe_Smoothies", KIV::PName::WumpiSmoothies}, {"Image_Recipe_Pancakes", KIV::PName::WumpiPancakes},
    };
    for (auto& [name, phrase] : table) {
        SCOPED_TRACE(name);
        // The first argument is the length of ThisIsRecipe, which makes the 1.1 s gap checked
        // below.
        Kitchen k(1.0f, 0.5f);
        ASSERT_TRUE(k.Load());
        k.world.Step(2);
        engine::GameObject* sticker = Kitchen::Sticker(name);
        ASSERT_NE(sticker, nullptr);
        k.Tap(sticker->transform()->position());
        ASSERT_EQ(Kitchen::Controller()->State(), State::RecipeActive);
        const float recipe = KIV::Phrazes::Length(phrase);
        std::vector<double> at;
        // Covers the chain up to the third phrase and half a second more. With a recipe phrase of
        // 2 s the third would start at 1.1 + 2 + 7 = 10.1 s, and the window would end at 10.6 s.
        auto heard = Heard(k, 1.1 + recipe + 7.0 + 0.5, &at);
        // Has to stop the test on a wrong count, since the lines below index three entries.
        ASSERT_EQ(heard.size(), 3u) << ::testing::PrintToString(heard);
        EXPECT_EQ(heard[0], KIV::Phrazes::ClipNames(KIV::PName::ThisIsRecipe)[0]);
        EXPECT_EQ(heard[1], KIV::Phrazes::ClipNames(phrase)[0]);
        EXPECT_EQ(heard[2], KIV::Phrazes::ClipNames(KIV::PName::WillWeCookThisRecipe)[0]);
        // ThisIsRecipe's length + 0.1 s, then the recipe phrase's length + 7 s (a few frames of slack).
        EXPECT_NEAR(at[1] - at[0], 1.1, 0.07);
        // The tolerance of 0.07 s is about four frames, as the waits end on frame boundaries.
        EXPECT_NEAR(at[2] - at[1], recipe + 7.0, 0.07);
        EXPECT_EQ(k.world.errorCount(), 0u) << ::testing::PrintToString(k.world.errors());
    }
}

TEST(KitchenPhraseTest, PuttingTheStickerBackCutsTheChainButNotTheSpeechPlaying) {
    Kitchen k(3.0f, 0.5f);  // ThisIsRecipe outlasts the flight
    ASSERT_TRUE(k.Load());
    k.world.Step(2);
    k.Tap(Points::jamHome);
    // Just past the second at which the close button starts to react, yet well inside the 3 s
    // phrase.
    k.world.StepSeconds(1.05);
    k.Tap(Points::closeOfCentred);
    ASSERT_EQ(Kitchen::Controller()->State(), State::CloseupFridge);
    EXPECT_EQ(Kitchen::SpeechClip(), KIV::Phrazes::ClipNames(KIV::PName::ThisIsRecipe)[0]);
    // The phrase still playing is heard at once. Had the chain gone on, the recipe's phrase would
    // follow about 3.1 s after the first tap, well within these 12 s.
    auto heard = Heard(k, 12.0);
    EXPECT_EQ(heard, std::vector<std::string>{KIV::Phrazes::ClipNames(KIV::PName::ThisIsRecipe)[0]});
}

TEST(KitchenBufferTest, NoOpenVideoOpensTheFridgeAtOnceAndRemembersNothing) {
    Kitchen k;
    // Switched on before the load, or the check after it would pass without the kitchen doing
    // anything.
    k.recordFrame->SetActive(true);
    ASSERT_TRUE(k.Load());
    EXPECT_FALSE(k.recordFrame->activeSelf()) << "the record frame is switched off on wake";
    k.world.Step(2);  // a 0-s tween ends at the next update
    EXPECT_EQ(Kitchen::Controller()->State(), State::CloseupFridge);
    ExpectShown(State::CloseupFridge);
    k.Tap(Points::startButton);
    k.world.StepSeconds(1.6);
    EXPECT_EQ(Kitchen::Controller()->State(), State::Start);
    // Both the fridge and Start have been visited by now, so either would be stored here if the
    // kitchen remembered states without an open video.
    EXPECT_FALSE(KIV::BufferController::GetMainDataByKey(KIV::BufferKey::LastRecipeSelectionState).has_value());
}

TEST(KitchenBufferTest, WithAnOpenVideoStartOrTheFridgeIsRemembered) {
    Kitchen k;
    Kitchen::OpenVideo();
    ASSERT_TRUE(k.Load());
    // The first load looks the key up before anything has been stored, which logs one warning and
    // leaves the kitchen at Start.
    EXPECT_EQ(k.world.log().CountContaining("Key [LastRecipeSelectionState] doesn't exist in main data",
                                            engine::LogType::Warning),
              1u);
    k.world.StepSeconds(0.6);
    ExpectShown(State::Start);
    EXPECT_EQ(KIV::BufferController::GetMainDataByKey<State>(KIV::BufferKey::LastRecipeSelectionState), State::Start);
    k.Tap(Points::fridge);
    k.world.StepSeconds(1.6);
    EXPECT_EQ(KIV::BufferController::GetMainDataByKey<State>(KIV::BufferKey::LastRecipeSelectionState),
              State::CloseupFridge);
    // Centring a sticker leaves the memory alone; the kitchen comes back at the fridge.
    k.Tap(Points::jamHome);
    k.world.StepSeconds(1.1);
    EXPECT_EQ(KIV::BufferController::GetMainDataByKey<State>(KIV::BufferKey::LastRecipeSelectionState),
              State::CloseupFridge);
    // Leaves for another scene and comes back in the same world, so the second load finds both the
    // open video and the stored state.
    ASSERT_TRUE(k.world.LoadScene("CookingJam"));
    ASSERT_TRUE(k.Load());
    k.world.StepSeconds(0.6);
    EXPECT_EQ(Kitchen::Controller()->State(), State::CloseupFridge);
    ExpectShown(State::CloseupFridge);
}

// The notebook zoom from the fridge leaves the start button usable; a tap on it must end in Start, not
// in the channel that the cut-short zoom's size tween would open.
TEST(KitchenMendTest, StartButtonDuringTheNotebookZoomStaysInTheKitchenAtStart) {
    Kitchen k;
    Kitchen::OpenVideo();
    ASSERT_TRUE(k.Load());
    k.world.StepSeconds(0.6);
    k.Tap(Points::fridge);
    k.world.StepSeconds(1.6);
    ASSERT_EQ(Kitchen::Controller()->State(), State::CloseupFridge);
    k.Tap(Points::notebook);
    ASSERT_EQ(Kitchen::Controller()->State(), State::CloseupNotebook);
    // A third of the way into the zoom, so its tweens are still running when the start button is
    // tapped.
    k.world.StepSeconds(0.5);
    k.Tap(Points::startButton);
    ASSERT_EQ(Kitchen::Controller()->State(), State::Start);
    // Longer than what is left of the notebook zoom and the whole zoom back to Start, so a
    // leftover tween would have had time to open the channel.
    k.world.StepSeconds(3.0);
    EXPECT_EQ(KIV::SceneLoader::GetCurrentScene(), Scenes::RecipeSelection);
    EXPECT_FALSE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(Kitchen::Controller()->State(), State::Start);
    ExpectShown(State::Start);
    EXPECT_EQ(k.world.errorCount(), 0u) << ::testing::PrintToString(k.world.errors());
}

TEST(KitchenFailureTest, BadStickerNamesStillFlyButSayLess) {
    struct Row {
        const char* name;
        const char* error;
        std::vector<KIV::PName> said;
    };
    // The first name can't be turned into a RecipeName, so nothing is said. The second passes as a
    // number but matches no recipe, so the opening phrase plays and the chain ends there.
    const Row rows[] = {
        {"Image_Recipe_Soup", "Requested value 'Image_Recipe_Soup' was not found in RecipeName.", {}},
        {"12", "Unrecognized recipe", {KIV::PName::ThisIsRecipe}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Kitchen k;
        ASSERT_TRUE(k.Load());
        k.world.Step(2);
        // Renamed before the tap, because the sticker's name is what the tap turns into a recipe
        // phrase.
        Kitchen::Sticker("Image_Recipe_Jam")->SetName(r.name);
        k.Tap(Points::jamHome);
        EXPECT_EQ(Kitchen::Controller()->State(), State::RecipeActive);
        // Counted right after the tap: the recipe is looked up at once, not when its phrase would
        // be due.
        EXPECT_EQ(k.world.log().CountContaining(r.error, engine::LogType::Error), 1u);
        auto heard = Heard(k, 12.0);
        std::vector<std::string> want;
        for (auto p : r.said) want.push_back(KIV::Phrazes::ClipNames(p)[0]);
        EXPECT_EQ(heard, want);
        // It flew all the same, and the centred sticker still starts its recipe.
        EXPECT_NEAR(Kitchen::Sticker(r.name)->transform()->localScale().x, 3.0f, 1e-4);
        // CookingJam still follows under the wrong name, so the scene to open does not depend on
        // the object's name as the phrase does.
        k.Tap(Points::centre);
        EXPECT_TRUE(k.world.WaitUntil([] { return KIV::SceneLoader::GetCurrentScene() == Scenes::CookingJam; }));
    }
}

// A tap on a sticker in the fridge close-up that names no sticker does nothing.
TEST(KitchenFailureTest, AnObjectNamedLikeNoStickerDoesNothing) {
    Kitchen k;
    ASSERT_TRUE(k.Load());
    k.world.Step(2);
    auto* magnet = engine::GameObject::Create("Magnet");
    // The camera stands at z -10, so a depth of -1 puts the magnet nearer to it than an object at
    // 0, and the tap meets it first.
    magnet->transform()->SetPosition({Points::fridge.x, Points::fridge.y, -1.0f});
    magnet->AddComponent<engine::BoxCollider2D>();
    k.Tap(Points::fridge);
    EXPECT_EQ(Kitchen::Controller()->State(), State::CloseupFridge);
    // A tap that picks a sticker plays button_play, so an empty list shows that the tap was
    // dropped before anything started.
    EXPECT_TRUE(k.calls.effects.empty());
}

}  // namespace
