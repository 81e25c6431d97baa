/* A module that adds two functions to the language: words::count(text), the
 * number of blank-separated words of a text, and words::fill(list, text),
 * which pushes every word of the text as an item of the list. It is built
 * against DynPackage.h alone and links nothing of the library. */
#include <DynPackage.h>
#include <string.h>

static int isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QF4DL_EXPORT const char* count(QF4dl_Interpreter* table, char* text) {
    int words = 0;
    for (const char* p = text; *p != '\0'; ++p)
        if (!isBlank(*p) && (p == text || isBlank(p[-1]))) ++words;
    return table->returnInt(table, words);
}

QF4DL_EXPORT const char* fill(QF4dl_Interpreter* table, QF4dl_Node* list, char* text) {
    char word[256];
    const char* p = text;
    while (*p != '\0') {
        while (isBlank(*p))
            ++p;
        size_t n = 0;
        while (*p != '\0' && !isBlank(*p)) {
            if (n + 1 < sizeof word) word[n++] = *p;
            ++p;
        }
        word[n] = '\0';
        if (n > 0) table->pushItem(list, word);
    }
    return table->returnInt(table, table->getArraySize(list));
}

/* Called by `#use words`: declares the functions, saying which parameters
 * take a node rather than a text. */
QF4DL_EXPORT void words_Init(QF4dl_Interpreter* table) {
    table->createFunction1(table->package, "count", false);
    table->createFunction2(table->package, "fill", true, false);
}
