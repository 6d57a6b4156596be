// The cost of running actions on many sprites, one whole frame at a time.
//
// BM_SpritesRunningActions: N sprites, each running
//   RepeatForever(Sequence(MoveBy, ScaleTo, RotateBy, FadeOut, FadeIn,
//                          ScaleTo back, MoveBy back))
// stepped by the action manager and visited into the draw list by
// Director::stepFrame. BM_PlainLoopBaseline does the same arithmetic (the
// phase of a 3.5 s loop, the interpolations, the node transform and one draw
// record per sprite) over a plain array of structs. Each sprite starts at its
// own point of the loop, in both, so that every phase is in every frame.
// BM_ActionStepsOnly is the action manager's share of the engine frame and
// BM_VisitOnly the drawing share (sprites without actions).
//
// Budget: the engine frame costs at most 3× the baseline per sprite, and the
// cost per sprite stays flat from 100 to 100,000 sprites (linear in count).
// Read "per_sprite" for both; bench/README.md has the measured figures.
#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kPhase = 0.5; // every component of the loop lasts 0.5 s
constexpr int kPhases = 7;

// "per_sprite" reads as time per sprite per frame (e.g. 90ns).
void reportPerSprite(benchmark::State& state, std::int64_t sprites) {
    state.SetItemsProcessed(state.iterations() * sprites);
    state.counters["per_sprite"] = benchmark::Counter(
        static_cast<double>(sprites), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

FiniteTimeAction* spriteLoop() {
    return seq(MoveBy::create(kPhase, {40, 0}), ScaleTo::create(kPhase, 1.5f), RotateBy::create(kPhase, 90),
               FadeOut::create(kPhase), FadeIn::create(kPhase), ScaleTo::create(kPhase, 1.0f),
               MoveBy::create(kPhase, {-40, 0}));
}

// Where sprite i starts in its loop: one of 211 points spread evenly over it
// (about one per frame of the 210-frame loop).
double stagger(std::size_t i) { return kPhase * kPhases * static_cast<double>(i % 211) / 211; }

// A running scene of `count` still sprites; its first frame is taken.
Scene* spriteScene(int count) {
    Director& director = Director::instance();
    director.reset();
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    RefPtr<SpriteFrame> frame = SpriteFrame::create(-1, {0, 0, 32, 32}, false, {}, {32, 32});
    for (int i = 0; i < count; ++i) {
        Sprite* s = Sprite::createWithFrame(frame);
        s->setPosition(static_cast<float>(i % 1340), static_cast<float>(i / 1340 % 640));
        scene->addChild(s);
    }
    director.stepFrame(kFrame);
    return scene;
}

// The same scene with every sprite running the loop, each from its own point
// in it (a run that lasts less than a loop still sees every phase).
void buildScene(int count) {
    const std::vector<Node*>& sprites = spriteScene(count)->children();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        Action* loop = sprites[i]->runAction(forever(spriteLoop()));
        loop->step(0);
        loop->step(stagger(i));
    }
    Director::instance().stepFrame(kFrame);
}

void BM_SpritesRunningActions(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    buildScene(count);
    Director& director = Director::instance();
    for (auto _ : state) {
        director.stepFrame(kFrame);
        benchmark::DoNotOptimize(director.lastDrawList());
    }
    if (director.lastDrawList().size() != static_cast<std::size_t>(count)) state.SkipWithError("draw list size");
    reportPerSprite(state, count);
    director.reset();
}

// The action manager's share of the frame above (no visit, no drawing).
void BM_ActionStepsOnly(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    buildScene(count);
    ActionManager& actions = Director::instance().actionManager();
    for (auto _ : state) actions.tick(kFrame);
    reportPerSprite(state, count);
    Director::instance().reset();
}

// The drawing share: the same sprites without actions, each turned a degree
// per frame so that every transform is computed afresh.
void BM_VisitOnly(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Scene* scene = spriteScene(count);
    Director& director = Director::instance();
    float degrees = 0;
    for (auto _ : state) {
        degrees += 1;
        for (Node* sprite : scene->children()) sprite->setRotation(degrees);
        director.stepFrame(kFrame);
        benchmark::DoNotOptimize(director.lastDrawList());
    }
    reportPerSprite(state, count);
    director.reset();
}

// --- the same work on plain data -------------------------------------------

struct PlainSprite {
    float x, y, scale, rotation;
    std::uint8_t opacity;
    // start values of the running phase
    float startX, startScale, startRotation;
    int phase;
    double elapsed;
};

struct PlainRecord {
    float a, b, c, d, tx, ty;
    std::uint8_t opacity;
};

void startPhase(PlainSprite& s) {
    s.startX = s.x;
    s.startScale = s.scale;
    s.startRotation = s.rotation;
}

void applyPhase(PlainSprite& s, double t) {
    switch (s.phase) {
    case 0: s.x = static_cast<float>(s.startX + 40 * t); break;
    case 1: s.scale = static_cast<float>(s.startScale + (1.5 - s.startScale) * t); break;
    case 2: s.rotation = static_cast<float>(s.startRotation + 90 * t); break;
    case 3: s.opacity = static_cast<std::uint8_t>(255 * (1 - t)); break;
    case 4: s.opacity = static_cast<std::uint8_t>(255 * t); break;
    case 5: s.scale = static_cast<float>(s.startScale + (1.0 - s.startScale) * t); break;
    default: s.x = static_cast<float>(s.startX - 40 * t); break;
    }
}

// Moves a sprite on by dt through its phases.
void advance(PlainSprite& s, double dt) {
    s.elapsed += dt;
    while (s.elapsed >= kPhase) {
        applyPhase(s, 1);
        s.elapsed -= kPhase;
        s.phase = (s.phase + 1) % kPhases;
        startPhase(s);
    }
    applyPhase(s, s.elapsed / kPhase);
}

void BM_PlainLoopBaseline(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<PlainSprite> sprites(count);
    for (std::size_t i = 0; i < count; ++i) {
        sprites[i] = {static_cast<float>(i % 1340), static_cast<float>(i / 1340 % 640), 1, 0, 255, 0, 1, 0, 0, 0};
        startPhase(sprites[i]);
        advance(sprites[i], stagger(i));
    }
    std::vector<PlainRecord> records;
    records.reserve(count);
    for (auto _ : state) {
        records.clear();
        for (PlainSprite& s : sprites) {
            advance(s, kFrame);
            // Node-to-world transform about the centre anchor (16, 16).
            double r = -s.rotation * std::numbers::pi / 180;
            float c = static_cast<float>(std::cos(r)) * s.scale, sn = static_cast<float>(std::sin(r)) * s.scale;
            records.push_back({c, sn, -sn, c, s.x - (c * 16 - sn * 16), s.y - (sn * 16 + c * 16), s.opacity});
        }
        benchmark::DoNotOptimize(records.data());
        benchmark::ClobberMemory();
    }
    reportPerSprite(state, static_cast<std::int64_t>(count));
}

// 100 to 1,000,000 sprites, ten times more each step.
void spriteCounts(benchmark::internal::Benchmark* b) {
    for (int n = 100; n <= 1000000; n *= 10) b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_SpritesRunningActions)->Apply(spriteCounts);
BENCHMARK(BM_ActionStepsOnly)->Apply(spriteCounts);
BENCHMARK(BM_VisitOnly)->Apply(spriteCounts);
BENCHMARK(BM_PlainLoopBaseline)->Apply(spriteCounts);
