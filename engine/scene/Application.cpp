/*
 * Keeps one process-wide pointer to the live application object, set on construction and cleared
 * on destruction, plus surface attributes that are stored independently of any object.
 */
#include "engine/scene/Application.h"

#include <cassert>

namespace engine {

namespace {
Application* current = nullptr;
GLContextAttrs contextAttrs;
} // namespace

Application::Application() {
    // Checked before the pointer is overwritten; builds with NDEBUG skip it.
    assert(!current && "Application: only one application object at a time");
    current = this;
}

Application::~Application() {
    if (current == this) {
        current = nullptr;
    }
}

Application* Application::instance() {
    return current;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}

GLContextAttrs Application::glContextAttrs() {
    return contextAttrs;
}

} // namespace engine
