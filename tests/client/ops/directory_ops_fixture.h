// A client started over a small inline snapshot, with a context and buffers that are given back
// after each test.
#pragma once

#include "client/ops/directory_choice.h"
#include "client/ops/state/client_state.h"
#include "platform/client_sdk.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace treescan::testing {

// A schema of its own (no base schema) with the attributes and classes the tests use; every
// syntax has one attribute, named "Syn NN".
extern const std::string_view kTestSchema;

class DirectoryOpsTest : public ::testing::Test {
  protected:
    // Starts the client over kTestSchema followed by the given top-level YAML.
    void Start(std::string_view body);
    void TearDown() override;

    Buf_T* NewBuf(uint32_t size = DEFAULT_MESSAGE_LEN);
    // A read request (operation 3) holding the names.
    Buf_T* NameRequest(const std::vector<std::string>& names, uint32_t operation = DSV_READ);

    DSContextHandle context = 0;

  private:
    std::vector<Buf_T*> buffers_;
};

} // namespace treescan::testing
