#include <iostream>

#include "app/dialogue.h"

int main() {
    // Standard output keeps its own buffer, flushed at every line end and,
    // because standard input stays tied to it, before every read.
    std::ios::sync_with_stdio(false);
    return runDialogue();
}
