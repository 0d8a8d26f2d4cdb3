// The sorted name tree: a search tree of full names in name order, kept balanced as a treap
// (every node's priority is at least its children's), so names added in order make no chain.
#pragma once

#include <cstdint>

typedef struct _Tree_Node {
    char* data;        // the stored name, owned by the node, with its terminator
    uint16_t length;   // bytes in data, terminator included
    uint32_t priority; // pseudo-random; a parent's is never below its children's
    struct _Tree_Node* parent;
    struct _Tree_Node* left;
    struct _Tree_Node* right;
} Tree_T;

// Adds a copy of the first length bytes of name (terminator included). A name equal to one
// already stored is kept too, after it. Returns 0, ERR_NOT_ENOUGH_MEMORY when the node or its
// name cannot be had, or ERR_DN_TOO_LONG when length does not fit the node's 16-bit length;
// the tree is unchanged on a failure.
int16_t AddTreeNode(Tree_T** firstNode, const char* name, uint32_t length);
// Takes the first name out of the tree into retValue (terminator included; empty text when
// the tree is empty). retValue must hold the longest name stored.
void ReadTree(Tree_T** firstNode, char* retValue);
// The number of names stored.
uint32_t CountTreeNodes(const Tree_T* firstNode);
// Frees every node and name; the tree is empty afterwards.
void DestroyTree(Tree_T** firstNode);
