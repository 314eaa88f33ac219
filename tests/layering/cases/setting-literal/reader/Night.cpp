// Reads a setting by its quoted name instead of its typed key.
bool night(engine::Settings* store) {
    return store->getBool("night-mode", false);
}
