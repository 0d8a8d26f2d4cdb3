#include "tool/walk/name_tree.h"

#include "platform/client_sdk.h"
#include "support/named_case.h"
#include "tool/common/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

class NameTree : public ::testing::Test {
  protected:
    ~NameTree() override { DestroyTree(&tree_); }

    void Add(const std::string& name) {
        ASSERT_EQ(AddTreeNode(&tree_, name.c_str(), static_cast<uint32_t>(name.size() + 1)), 0);
    }
    void AddAll(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            Add(name);
    }
    // Takes every name out, checking the links after each step.
    std::vector<std::string> ReadAll() {
        std::vector<std::string> names;
        while (tree_ != nullptr) {
            char name[300];
            ReadTree(&tree_, name);
            names.emplace_back(name);
            CheckLinks(tree_, nullptr);
        }
        return names;
    }
    // Every child points back at its parent and the order holds below every node.
    static void CheckLinks(const Tree_T* node, const Tree_T* parent) {
        if (node == nullptr)
            return;
        EXPECT_EQ(node->parent, parent);
        EXPECT_EQ(node->length, std::strlen(node->data) + 1);
        if (node->left != nullptr) {
            EXPECT_GT(CompareNames(node->data, node->left->data), 0);
        }
        if (node->right != nullptr) {
            EXPECT_LE(CompareNames(node->data, node->right->data), 0);
        }
        CheckLinks(node->left, node);
        CheckLinks(node->right, node);
    }

    Tree_T* tree_ = nullptr;
};

struct OrderCase : NamedCase {
    std::vector<std::string> added;
    std::vector<std::string> read;
};

class NameTreeOrder : public NameTree, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(NameTreeOrder, ReadsNamesInNameOrder) {
    AddAll(GetParam().added);
    CheckLinks(tree_, nullptr);
    EXPECT_EQ(ReadAll(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameTreeOrder,
    ::testing::Values(
        OrderCase{"letters compare as capitals", {"CN=AC", "CN=ab"}, {"CN=ab", "CN=AC"}},
        OrderCase{"underscore after every letter", {"CN=_X", "CN=ZZ"}, {"CN=ZZ", "CN=_X"}},
        OrderCase{"prefix first", {"CN=AB.O=Org", "CN=A.O=Org"}, {"CN=A.O=Org", "CN=AB.O=Org"}},
        OrderCase{"bytes above 127 unchanged",
                  {"CN=\xE4", "CN=Z", "CN=\xC4"},
                  {"CN=Z", "CN=\xC4", "CN=\xE4"}},
        OrderCase{"duplicates kept in the order added",
                  {"CN=B", "CN=A", "CN=a", "CN=A"},
                  {"CN=A", "CN=a", "CN=A", "CN=B"}},
        OrderCase{
            "example of the walk", {"CN=B.O=Org", "CN=A.O=Org"}, {"CN=A.O=Org", "CN=B.O=Org"}}),
    CaseName());

struct ShapeCase : NamedCase {
    std::vector<std::string> added;
};

class NameTreeShape : public NameTree, public ::testing::WithParamInterface<ShapeCase> {};

const ShapeCase kShapes[] = {
    {"single", {"M"}},
    {"ascending_chain", {"A", "B", "C", "D", "E"}},
    {"descending_chain", {"E", "D", "C", "B", "A"}},
    {"balanced", {"D", "B", "F", "A", "C", "E", "G"}},
    {"zigzag", {"A", "G", "B", "F", "C", "E", "D"}},
    {"top_with_right_subtree_only", {"A", "C", "B", "D"}},
    {"leftmost_with_right_subtree", {"F", "B", "D", "C", "E", "G"}},
};

TEST_P(NameTreeShape, ReadTreeTakesNamesOutInOrder) {
    AddAll(GetParam().added);
    std::vector<std::string> sorted = GetParam().added;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(ReadAll(), sorted);
    EXPECT_EQ(tree_, nullptr);
}

TEST_P(NameTreeShape, DestroyTreeEmptiesTheTree) {
    AddAll(GetParam().added);
    DestroyTree(&tree_);
    EXPECT_EQ(tree_, nullptr);
}

TEST_P(NameTreeShape, NamesAddedBetweenReadsKeepTheOrder) {
    AddAll(GetParam().added);
    char first[8];
    ReadTree(&tree_, first);
    Add("0");
    Add("Z");
    CheckLinks(tree_, nullptr);
    std::vector<std::string> rest = ReadAll();
    ASSERT_GE(rest.size(), 2u);
    EXPECT_EQ(rest.front(), "0");
    EXPECT_EQ(rest.back(), "Z");
}

INSTANTIATE_TEST_SUITE_P(Shapes, NameTreeShape, ::testing::ValuesIn(kShapes), CaseName());

TEST_F(NameTree, EmptyTreeReadsAsEmptyText) {
    char name[8] = "junk";
    ReadTree(&tree_, name);
    EXPECT_STREQ(name, "");
    DestroyTree(&tree_);
    EXPECT_EQ(tree_, nullptr);
}

TEST_F(NameTree, NodeOwnsACopyOfTheName) {
    char name[] = "CN=Copy.O=Org";
    ASSERT_EQ(AddTreeNode(&tree_, name, sizeof name), 0);
    name[3] = 'X';
    char read[32];
    ReadTree(&tree_, read);
    EXPECT_STREQ(read, "CN=Copy.O=Org");
}

TEST_F(NameTree, CopiesOnlyLengthBytesAndKeepsThemTerminated) {
    // The length covers "CN=A" and its terminator; nothing of the rest is read.
    const char name[] = "CN=A\0CN=B";
    ASSERT_EQ(AddTreeNode(&tree_, name, 5), 0);
    ASSERT_NE(tree_, nullptr);
    EXPECT_EQ(tree_->length, 5);
    EXPECT_STREQ(tree_->data, "CN=A");
}

TEST_F(NameTree, LengthBeyondTheNodeFieldIsRefused) {
    std::string longName(70000, 'A');
    EXPECT_EQ(AddTreeNode(&tree_, longName.c_str(), static_cast<uint32_t>(longName.size() + 1)),
              ERR_DN_TOO_LONG);
    EXPECT_EQ(tree_, nullptr);
}

TEST_F(NameTree, SortedInputMakesAChainThatReadsAndDestroys) {
    // Names that come in sorted build one long right chain.
    std::vector<std::string> names;
    for (int i = 0; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "CN=U%06d.O=Org", i);
        names.emplace_back(name);
        Add(name);
    }
    const Tree_T* node = tree_;
    int depth = 0;
    while (node != nullptr) {
        EXPECT_EQ(node->left, nullptr);
        node = node->right;
        ++depth;
    }
    EXPECT_EQ(depth, 2000);
    char first[32];
    ReadTree(&tree_, first);
    EXPECT_EQ(first, names.front());
    ASSERT_NE(tree_, nullptr);
    EXPECT_EQ(tree_->parent, nullptr);
    DestroyTree(&tree_);
    EXPECT_EQ(tree_, nullptr);
}

} // namespace
