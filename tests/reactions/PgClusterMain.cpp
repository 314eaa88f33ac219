// Starts the binary's one PostgreSQL server before the tests and stops it after.
#include "tests/reactions/PgCluster.h"

namespace reactions::test {

PgCluster* cluster = nullptr;

namespace {
class PgEnvironment : public ::testing::Environment {
public:
    void SetUp() override { cluster = new PgCluster(); }
    void TearDown() override {
        delete cluster;
        cluster = nullptr;
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new PgEnvironment);
} // namespace

} // namespace reactions::test
