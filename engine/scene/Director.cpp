#include "engine/scene/Director.h"

#include "engine/actions/MotionPreference.h"
#include "engine/base/MainQueue.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

std::unique_ptr<Director> Director::instance_;

Director::Director() = default;

Director::~Director() {
    teardown();
}

void Director::create() {
    // The constructor is private to keep the director single; hence no make_unique.
    instance_.reset(new Director());
}

void Director::reset() {
    // Teardown runs while the instance is still set, so a scene hook calling instance() reaches
    // this director instead of creating another. The destructor's second teardown then finds
    // everything empty.
    if (instance_) {
        instance_->teardown();
        instance_.reset();
    }
    // Not in the destructor: at exit the queue may already be gone.
    MainQueue::instance().clear();
    create();
}

void Director::teardown() {
    pending_.reset();
    fade_.reset();
    // Scenes are moved into locals first, so their exit and cleanup hooks already see a director
    // with no running scene and an empty stack.
    Ref<Scene> running = std::move(running_);
    running_ = nullptr;
    std::vector<Ref<Scene>> stack = std::move(stack_);
    stack_.clear();
    if (running) {
        if (running->isRunning()) {
            running->onExit();
        }
        running->cleanup();
    }
    for (auto& scene : stack) {
        scene->cleanup();
    }
    running = nullptr;
    stack.clear();
    events_.removeAllListeners();
    actions_.clear();
    scheduler_.clear();
    auto observer = std::move(sceneObserver_);
    sceneObserver_ = nullptr;
}

// ---- Scenes

void Director::runWithScene(Ref<Scene> scene) {
    // With a scene already running this becomes a replace request; a null scene is ignored.
    if (!scene || running_) {
        if (scene) {
            replaceScene(std::move(scene));
        }
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
    markDirty();
}

void Director::replaceScene(Ref<Scene> scene) {
    request(Op::Replace, std::move(scene), 0);
}

void Director::replaceScene(Ref<Scene> scene, double fadeSeconds) {
    request(Op::Replace, std::move(scene), motionSeconds(fadeSeconds));
}

void Director::pushScene(Ref<Scene> scene) {
    request(Op::Push, std::move(scene), 0);
}

void Director::popScene() {
    request(Op::Pop, nullptr, 0);
}

void Director::request(Op op, Ref<Scene> scene, double fadeSeconds) {
    if (op != Op::Pop && !scene) {
        return;
    }
    // Nothing is on stage to swap or fade from, so the scene enters immediately, without a fade or
    // a call to the observer.
    if (!running_ && op != Op::Pop) {
        runWithScene(std::move(scene));
        return;
    }
    const bool fade = fadeSeconds > 0;
    if (sceneObserver_) {
        SceneChange change;
        change.op = op == Op::Replace ? "replace" : op == Op::Push ? "push" : "pop";
        // A pop reports the top of the stack as it is now, or null when the stack is empty.
        change.scene = op == Op::Pop ? (stack_.empty() ? nullptr : stack_.back()) : scene;
        change.transition = fade ? "fade" : "none";
        change.duration = fade ? fadeSeconds : 0;
        sceneObserver_(change);
    }
    // The outgoing scene stops at once: no more timers, actions or input.
    if (running_ && !pending_) {
        running_->pauseSubtree();
    }
    events_.resetTouch();
    pending_ = Request{op, std::move(scene), fade ? fadeSeconds : 0};
    // A fade still darkening keeps its start and length, and only the target scene changes: with a
    // 1 s fade begun at 0, a 2 s request at 0.3 still swaps at 0.5. Once swapped, a new fade
    // starts from now.
    if (fade && (!fade_ || fade_->swapped)) {
        fade_ = Fade{clock_.now(), fadeSeconds, false};
    } else if (!fade && fade_ && !fade_->swapped) {
        fade_.reset(); // the later request asked for no fade
    }
    markDirty();
}

void Director::advanceSceneChange() {
    if (fade_) {
        const double elapsed = clock_.now() - fade_->start;
        // For a 1 s fade the swap falls at 0.5 and the end at 1.0; EPSILON keeps rounding in the
        // summed clock from delaying either by a frame.
        if (!fade_->swapped && elapsed >= fade_->length / 2 - Clock::EPSILON) {
            // Set before swapping, so a fade requested from the new scene's onEnter counts as a
            // new one.
            fade_->swapped = true;
            if (pending_) {
                Request request = std::move(*pending_);
                pending_.reset();
                swap(std::move(request));
            }
        }
        // The swap may have installed a fresh fade, so its flag is read again.
        if (fade_ && fade_->swapped && elapsed >= fade_->length - Clock::EPSILON) {
            fade_.reset();
        }
        markDirty();
        // A plain request made during the fade-in stays pending until a frame after the fade has
        // ended.
        return;
    }
    if (pending_) {
        Request request = std::move(*pending_);
        pending_.reset();
        swap(std::move(request));
    }
}

void Director::swap(Request request) {
    Ref<Scene> old = running_;
    events_.resetTouch();
    markDirty();
    switch (request.op) {
    case Op::Replace:
        running_ = std::move(request.scene);
        if (old) {
            old->onExit();
            old->cleanup();
        }
        break;
    case Op::Push:
        running_ = std::move(request.scene);
        if (old) {
            old->onExit();
            // A covered scene exits but is not cleaned up, since a pop will enter it again.
            stack_.push_back(old);
        }
        break;
    case Op::Pop:
        if (stack_.empty()) {
            running_ = nullptr;
            end();
        } else {
            running_ = stack_.back();
            stack_.pop_back();
        }
        if (old) {
            old->onExit();
            old->cleanup();
        }
        break;
    }
    // Entering comes after the old scene's exit; a pop from an empty stack leaves nothing to
    // enter.
    if (running_ && !running_->isRunning()) {
        running_->onEnter();
    }
}

uint8_t Director::fadeOpacity() const {
    if (!fade_ || fade_->length <= 0) {
        return 0;
    }
    const double half = fade_->length / 2;
    const double elapsed = clock_.now() - fade_->start;
    // Rises to 1 at the midpoint, then falls: with length 1, elapsed 0.25 and 0.75 both give 0.5,
    // hence opacity 128. The clamp covers frames that overshoot.
    double level = fade_->swapped ? 1 - (elapsed - half) / half : elapsed / half;
    level = std::clamp(level, 0.0, 1.0);
    return static_cast<uint8_t>(level * 255 + 0.5);
}

// ---- Frames

void Director::stepFrame(double dt) {
    if (paused_) {
        resumedFromPause_ = true;
        return;
    }
    if (resumedFromPause_) {
        // Whatever the front end measured, time in the background does not count.
        dt = std::min(dt, animationInterval_);
        resumedFromPause_ = false;
    }
    ++frames_;
    actions_.beginFrame();
    clock_.advance(dt);
    MainQueue::instance().drain();
    scheduler_.update();
    actions_.update(dt);
    advanceSceneChange();
    accessibility_.endFrame();
}

void Director::drawFrame(Renderer& renderer) {
    renderer.setWorldToPixel(view_ ? view_->designToPixel()
                                   : AffineTransform{1, 0, 0, -1, 0, fallbackDesign_.height});
    if (running_) {
        running_->visit(renderer, DrawContext{});
    }
    accessibility_.drawFocusRing(renderer);
    if (uint8_t level = fadeOpacity()) {
        renderer.fillRect(AffineTransform::identity(), Rect({0, 0}, designSize()),
                          Color4B(0, 0, 0, level));
    }
    // Only what changed since the last frame is drawn, here.
    renderer.endFrame();
    clearDirty();
}

// ---- View

void Director::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    markDirty();
}

void Director::setDesignResolution(Size design) {
    if (view_) {
        view_->setDesignResolution(design);
    } else {
        fallbackDesign_ = design;
    }
    markDirty();
}

Size Director::designSize() const {
    return view_ ? view_->designSize() : fallbackDesign_;
}

Size Director::frameSize() const {
    return view_ ? view_->frameSize() : fallbackDesign_;
}

} // namespace engine
