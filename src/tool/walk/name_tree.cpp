#include "tool/walk/name_tree.h"

#include "platform/client_sdk.h"
#include "tool/common/names.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {
std::string_view StoredName(const Tree_T* node) {
    return std::string_view(node->data, strnlen(node->data, node->length));
}

// Priorities from a fixed sequence, mixed so that they look random whatever the names' order
// is; the same run always builds the same shapes.
uint32_t NextPriority() {
    static uint64_t sequence = 0;
    uint64_t mixed = (sequence += 0x9E3779B97F4A7C15u);
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
    return static_cast<uint32_t>(mixed >> 32);
}

// Lifts node above its parent, keeping the name order of the whole tree.
void RotateUp(Tree_T** firstNode, Tree_T* node) {
    Tree_T* parent = node->parent;
    Tree_T* moved;
    if (parent->left == node) {
        moved = node->right;
        parent->left = moved;
        node->right = parent;
    } else {
        moved = node->left;
        parent->right = moved;
        node->left = parent;
    }
    if (moved != nullptr)
        moved->parent = parent;
    Tree_T* grandparent = parent->parent;
    node->parent = grandparent;
    parent->parent = node;
    if (grandparent == nullptr)
        *firstNode = node;
    else if (grandparent->left == parent)
        grandparent->left = node;
    else
        grandparent->right = node;
}
} // namespace

int16_t AddTreeNode(Tree_T** firstNode, const char* name, uint32_t length) {
    if (length > UINT16_MAX)
        return ERR_DN_TOO_LONG;
    // An empty length still stores an empty text, so every node holds a terminated name.
    uint32_t stored = length == 0 ? 1 : length;
    Tree_T* node = static_cast<Tree_T*>(std::calloc(1, sizeof(Tree_T)));
    char* data = static_cast<char*>(std::malloc(stored));
    if (node == nullptr || data == nullptr) {
        std::free(node);
        std::free(data);
        return ERR_NOT_ENOUGH_MEMORY;
    }
    if (length > 0)
        std::memcpy(data, name, length);
    data[stored - 1] = '\0';
    node->data = data;
    node->length = static_cast<uint16_t>(stored);
    node->priority = NextPriority();

    std::string_view newName = StoredName(node);
    Tree_T** link = firstNode;
    Tree_T* parent = nullptr;
    while (*link != nullptr) {
        parent = *link;
        // Equal names go right, behind those already there, so none is lost and equal names
        // keep the order they were added in; rotations below keep that order too.
        link = CompareNames(StoredName(parent), newName) > 0 ? &parent->left : &parent->right;
    }
    node->parent = parent;
    *link = node;
    while (node->parent != nullptr && node->parent->priority < node->priority)
        RotateUp(firstNode, node);
    return 0;
}

void ReadTree(Tree_T** firstNode, char* retValue) {
    Tree_T* first = *firstNode;
    if (first == nullptr) {
        retValue[0] = '\0';
        return;
    }
    while (first->left != nullptr)
        first = first->left;

    // The first node has no left child; its right subtree takes its place (its priorities are
    // below the taken node's, so the tree stays balanced).
    Tree_T* successor = first->right;
    if (successor != nullptr)
        successor->parent = first->parent;
    if (first->parent == nullptr)
        *firstNode = successor;
    else
        first->parent->left = successor;

    std::memcpy(retValue, first->data, StoredName(first).size() + 1);
    std::free(first->data);
    std::free(first);
}

void DestroyTree(Tree_T** firstNode) {
    // Iterative, so that the depth of the tree never matters to the stack.
    Tree_T* node = *firstNode;
    while (node != nullptr) {
        if (node->left != nullptr) {
            node = node->left;
        } else if (node->right != nullptr) {
            node = node->right;
        } else {
            Tree_T* parent = node->parent;
            if (parent != nullptr) {
                if (parent->left == node)
                    parent->left = nullptr;
                else
                    parent->right = nullptr;
            }
            std::free(node->data);
            std::free(node);
            node = parent;
        }
    }
    *firstNode = nullptr;
}

uint32_t CountTreeNodes(const Tree_T* firstNode) {
    if (firstNode == nullptr)
        return 0;
    return 1 + CountTreeNodes(firstNode->left) + CountTreeNodes(firstNode->right);
}
