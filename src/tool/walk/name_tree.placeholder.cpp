// Not yet built: stand-ins so that the program links.
#include "tool/walk/name_tree.h"

void AddTreeNode(Tree_T** /*firstNode*/, const char* /*name*/, uint32_t /*length*/) {}
void ReadTree(Tree_T** /*firstNode*/, char* /*retValue*/) {}
void DestroyTree(Tree_T** /*firstNode*/) {}
