/*
 * Checks a sorted tree of names whose root pointer AddTreeNode, ReadTree and DestroyTree may each
 * change. A test adds names, reads them back until the root is null and compares them with the
 * order CompareNames gives, equal names staying in the order added. ReadAll checks links, lengths
 * and priorities again after each read, since taking a node out rearranges the tree. The
 * parameterised suites run these checks over different names and insertion orders; the single
 * tests cover ownership, lengths and the empty tree.
 */
#include "tool/walk/name_tree.h"

#include "platform/client_sdk.h"
#include "support/named_case.h"
#include "tool/common/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using treescan::testing::CaseName;
using treescan::testing::NamedCase;

class NameTree : public ::testing::Test {
  protected:
    // Also frees what is left when an ASSERT ends a test early. After ReadAll the root is null,
    // which DestroyTree has to accept.
    ~NameTree() override { DestroyTree(&tree_); }

    void Add(const std::string& name) {
        // The length counts the terminator, so "CN=A" is passed as 5. A failed ASSERT leaves just
        // this helper; the calling test goes on.
        ASSERT_EQ(AddTreeNode(&tree_, name.c_str(), static_cast<uint32_t>(name.size() + 1)), 0);
    }
    void AddAll(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            Add(name);
    }
    // Takes every name out, checking the links after each step.
    std::vector<std::string> ReadAll() {
        std::vector<std::string> names;
        // Each ReadTree takes the first name out; the loop relies on it setting the root to null
        // after the last.
        while (tree_ != nullptr) {
            char name[300];
            ReadTree(&tree_, name);
            names.emplace_back(name);
            CheckLinks(tree_, nullptr);
        }
        return names;
    }
    // Every child points back at its parent, the order holds below every node (equal names
    // may sit on either side after a rotation) and no child outranks its parent.
    static void CheckLinks(const Tree_T* node, const Tree_T* parent) {
        if (node == nullptr)
            return;
        EXPECT_EQ(node->parent, parent);
        EXPECT_EQ(node->length, std::strlen(node->data) + 1);
        for (const Tree_T* child : {node->left, node->right}) {
            if (child != nullptr) {
                EXPECT_LE(child->priority, node->priority);
            }
        }
        if (node->left != nullptr) {
            EXPECT_GE(CompareNames(node->data, node->left->data), 0);
        }
        if (node->right != nullptr) {
            EXPECT_LE(CompareNames(node->data, node->right->data), 0);
        }
        CheckLinks(node->left, node);
        CheckLinks(node->right, node);
    }
    static int Depth(const Tree_T* node) {
        return node == nullptr ? 0 : 1 + std::max(Depth(node->left), Depth(node->right));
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

// "ab" counts as "AB" and so precedes "AC", although the byte 'a' (97) is above 'A' (65). '_' (95)
// follows 'Z' (90); folding to small letters would put it first. '.' (46) is below 'B' (66), so
// "A." precedes "AB". High bytes compare as unsigned and unfolded: 0xC4 is read before 0xE4
// although 0xE4 was added first, which equal names would not do.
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

// Each row lists names in the order they are added. They are distinct single capitals, so plain
// string order agrees with CompareNames and std::sort can give the expected result.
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
    // "0" sorts before the capitals and "Z" after the letters in kShapes, so the new names must
    // land at both ends. In the "single" case the read has emptied the tree and "0" starts it
    // anew.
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
    // The buffer starts with text, so a ReadTree that left it untouched would fail the check.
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
    // 70000 letters and the terminator make 70001, more than 16 bits can count (65535). The
    // refusal must leave no node linked, so the root stays null.
    std::string longName(70000, 'A');
    EXPECT_EQ(AddTreeNode(&tree_, longName.c_str(), static_cast<uint32_t>(longName.size() + 1)),
              ERR_DN_TOO_LONG);
    EXPECT_EQ(tree_, nullptr);
}

// Leading zeros make name order equal number order: U000009 comes before U000010, whereas U9 would
// follow U10.
std::vector<std::string> NumberedNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "CN=U%06d.O=Org", i);
        names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> Shuffled(std::vector<std::string> names) {
    std::mt19937 random(7);
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

std::vector<std::string> Reversed(std::vector<std::string> names) {
    std::reverse(names.begin(), names.end());
    return names;
}

// Three names, each spelt in many ways that compare equal; the spelling tells them apart.
std::vector<std::string> EqualHeavyNames(int count) {
    const char* const words[] = {"CHARLIEXYZ", "ALPHABETIC", "BRAVOBRAVO"};
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string name = std::string("CN=") + words[(i * 7) % 3];
        for (size_t letter = 3; letter < name.size(); ++letter) {
            // Bit k of i turns letter k of the word into a small one. For i = 5, binary 101, the
            // word is BRAVOBRAVO and the name "CN=bRaVOBRAVO". Ten letters give 1024 patterns, so
            // 1000 names repeat no spelling.
            if ((i >> (letter - 3)) & 1)
                name[letter] = static_cast<char>(name[letter] - 'A' + 'a');
        }
        names.push_back(name);
    }
    return names;
}

struct StableCase : NamedCase {
    std::vector<std::string> added;
};

class NameTreeStable : public NameTree, public ::testing::WithParamInterface<StableCase> {};

TEST_P(NameTreeStable, ReadsAsAStableSortAndStaysShallow) {
    AddAll(GetParam().added);
    CheckLinks(tree_, nullptr);
    // A chain would be as deep as the names are many; a balanced tree stays near log2.
    EXPECT_LE(Depth(tree_), 64);
    std::vector<std::string> sorted = GetParam().added;
    // Spellings that differ only in case compare equal here, so stable_sort keeps them in the
    // order added. The exact comparison with ReadAll then shows whether the tree swapped any.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return CompareNames(a, b) < 0;
    });
    EXPECT_EQ(ReadAll(), sorted);
}

// A tree of 1000 names is at least 10 deep, so the limit of 64 allows an uneven tree but not a
// chain.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NameTreeStable,
    ::testing::Values(StableCase{"sorted", NumberedNames(1000)},
                      StableCase{"reverse_sorted", Reversed(NumberedNames(1000))},
                      StableCase{"shuffled", Shuffled(NumberedNames(1000))},
                      StableCase{"equal_heavy_sorted", EqualHeavyNames(1000)},
                      StableCase{"equal_heavy_shuffled", Shuffled(EqualHeavyNames(1000))}),
    CaseName());

TEST_F(NameTree, EqualNamesAddedBetweenReadsComeAfterThoseStored) {
    AddAll({"CN=A", "CN=b", "CN=a"});
    char name[8];
    ReadTree(&tree_, name);
    EXPECT_STREQ(name, "CN=A");
    // The tree now holds "a" and "b". The new "A" goes behind "a" and the new "B" behind "b",
    // giving a, A, b, B.
    AddAll({"CN=B", "CN=A"});
    EXPECT_EQ(ReadAll(), (std::vector<std::string>{"CN=a", "CN=A", "CN=b", "CN=B"}));
}

TEST_F(NameTree, SortedInputReadsAndDestroys) {
    std::vector<std::string> names = NumberedNames(2000);
    AddAll(names);
    char first[32];
    ReadTree(&tree_, first);
    EXPECT_EQ(first, names.front());
    ASSERT_NE(tree_, nullptr);
    EXPECT_EQ(tree_->parent, nullptr);
    DestroyTree(&tree_);
    EXPECT_EQ(tree_, nullptr);
}

} // namespace
