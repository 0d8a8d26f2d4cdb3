// The sorted name tree: an unbalanced search tree of full names in name order.
#pragma once

#include <cstdint>

typedef struct _Tree_Node {
    char* data;  // the stored name, owned by the node, with its terminator
    uint16_t length;  // bytes in data, terminator included
    struct _Tree_Node* parent;
    struct _Tree_Node* left;
    struct _Tree_Node* right;
} Tree_T;

void AddTreeNode(Tree_T** firstNode, const char* name, uint32_t length);
void ReadTree(Tree_T** firstNode, char* retValue);
void DestroyTree(Tree_T** firstNode);
