// The environment a test runs the app in: its own, except that the reaction
// service is no longer whatever listens on the machine's 127.0.0.1:8088 (the
// app's default, where scripts/run or a packaged service may answer).
#pragma once

#include "src/core/DeploymentSettings.h"

#include <string>
#include <unistd.h> // environ
#include <vector>

// Port 1 on loopback is privileged and unused: every request is refused at
// once. A test that needs counts sets "reactionServiceUrl" to a service of its
// own, which wins over this.
inline std::vector<std::string> isolatedEnvironment() {
    const std::string name = DeploymentSettings::REACTION_SERVICE_URL_VARIABLE;
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        if (std::string(*entry).rfind(name + "=", 0) != 0) {
            env.emplace_back(*entry);
        }
    }
    env.push_back(name + "=http://127.0.0.1:1");
    return env;
}

// execve's array over `env`, which must outlive it.
inline std::vector<char*> environmentArray(std::vector<std::string>& env) {
    std::vector<char*> array;
    for (std::string& entry : env) {
        array.push_back(entry.data());
    }
    array.push_back(nullptr);
    return array;
}
