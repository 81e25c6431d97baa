/*
 * Leaves all the work to printAreas; the exit status is 0.
 */
#include "shapes.h"

int main() {
    printAreas();
}
