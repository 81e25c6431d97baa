/*
 * Looks names up by their text in a fixed array and prints one hit and one miss.
 */
#include <stdio.h>
#include <string.h>
#include <vector>

// Finds a name; answers NULL when it is missing.
static const char* find(const char* const* names, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        if (strcmp(names[i], name) == 0) return names[i];
    return NULL;
}

int main() {
    const char* names[] = {"NULL", "nullable", "none"};
    // A hit on the text "NULL", so the pointer itself is not null.
    const char* found = find(names, 3, "NULL");
    printf("found: %s, missing: %s\n", found, find(names, 3, "x") == NULL ? "NULL" : "?");
    return 0;
}
