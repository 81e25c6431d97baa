// The runtime API: one static function per predefined procedure and function,
// called alike by script commands, by the Java natives and by generated C++.
// Public header: C++17, standard headers only; nodes are opaque.
#ifndef QUARNEFOLD_KXRUNTIME_H
#define QUARNEFOLD_KXRUNTIME_H

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "UtlException.h"

namespace Quarnefold {

class DtaScriptVariable;

/// A script compiled ahead of time (translated to C++, or a Java object): it
/// stands in for a script file. Whoever holds one does not own it.
class EXECUTE_FUNCTION {
public:
    virtual ~EXECUTE_FUNCTION();
    /// Runs the whole script in the current execution context.
    virtual void run() = 0;
};

class KXBNFRuntimeEnvironment;
class CppParsingTree_var;
class CppParsingTree_value;

/// A BNF clause compiled ahead of time. It has no destructor to run: its
/// holder releases it by freeing its storage.
class EXECUTE_CLAUSE {
public:
    /// True when the clause matched at the current input position.
    virtual bool run(KXBNFRuntimeEnvironment& environment) = 0;
};

/// The clause object of a compiled rule function, as an environment takes
/// an ignore clause.
class DEFAULT_EXECUTE_CLAUSE : public EXECUTE_CLAUSE {
public:
    explicit DEFAULT_EXECUTE_CLAUSE(bool (*clause)(KXBNFRuntimeEnvironment&)) : clause_(clause) {}
    bool run(KXBNFRuntimeEnvironment& environment) override { return clause_(environment); }

private:
    bool (*clause_)(KXBNFRuntimeEnvironment&);
};

class KXRuntime {
public:
    KXRuntime() = delete;

    // --- execution context ---

    /// The product name and version written into generation headers.
    static const char* getApplicationName();
    static const char* getApplicationVersion();
    /// Enters a compiled script under a name; generate, expand, translate and
    /// the like find it by their script file's name cut before its first '.'.
    static void registerScript(const char* name, class EXECUTE_FUNCTION* script);
    /// Enters the file that a translated script was translated from; its
    /// runs record that file as an interpreted run records its own (the
    /// list of generated files, the generation header).
    static void registerScriptFile(class EXECUTE_FUNCTION* script, const char* file);
    /// Enters the C++ function of a script function declared `external`,
    /// under its signature ("f(a : value, b : node)").
    static void registerExternalFunction(const char* signature,
                                         std::string (*function)(class CppParsingTree_var* arguments));
    /// The C++ function entered under exactly that signature; NULL when none is.
    static auto getExternalFunction(const char* signature) -> std::string (*)(class CppParsingTree_var*);
    /// Enters the dispatcher of an external template function, which picks
    /// the instantiation by the key it is given, in a register of its own:
    /// its type is not that of the plain functions.
    static void registerExternalTemplateDispatcherFunction(
        const char* signature,
        std::string (*function)(const std::string& key, class CppParsingTree_var* arguments));

    /// The readonly and writefile hooks of a translated script: asked before
    /// a generated file is written, as the script's own hooks are (the
    /// writefile hook gets the file, the position of the first difference
    /// and "true" for a new file; an empty answer cancels the write).
    static void registerReadonlyHook(std::string (*hook)(class CppParsingTree_value));
    static void registerWritefileHook(std::string (*hook)(class CppParsingTree_value,
                                                          class CppParsingTree_value,
                                                          class CppParsingTree_value));

    // --- numbers ---
    /// The number format of the system: integral values of the 32-bit range
    /// as integers, magnitudes at most 1e-12 or at least 1e12 as "%.12e" with
    /// a three-digit exponent, the rest in trimmed fixed notation; "inf",
    /// "-inf" and "nan" for the values that are no numbers.
    static std::string toString(double value);
    /// "%d".
    static std::string toString(int value);
    /// "true" or the empty text, as conditions are written.
    static std::string toString(bool value);
    static double add(double left, double right);
    static double sub(double left, double right);
    static double mult(double left, double right);
    /// IEEE division: a zero divisor gives an infinity or not-a-number.
    static double div(double left, double right);
    /// Remainder with the sign of the dividend; a zero divisor raises an
    /// error and the smallest int modulo -1 is 0.
    static int mod(int left, int right);
    static double pow(double base, double exponent);
    static double sqrt(double value);
    static double exp(double value);
    /// Natural logarithm; a negative value raises an error, 0 gives -inf.
    static double log(double value);
    /// Rounded up, saturated to the int range.
    static int ceil(double value);
    /// Rounded down, saturated to the int range.
    static int floor(double value);
    static bool equal(double left, double right);
    /// left < right.
    static bool inf(double left, double right);
    /// left > right.
    static bool sup(double left, double right);
    static bool isNegative(double value);
    static bool isPositive(double value);
    /// Whether the whole text is a decimal number: ["-"] digits ["." digits]
    /// [("e"|"E") [sign] digits], with a digit on one side of the point.
    static bool isNumeric(const std::string& text);
    /// Value of hexadecimal digits in wrapping 32-bit arithmetic ("" is 0);
    /// any other character raises an error.
    static int hexaToDecimal(const std::string& text);
    /// Value of octal digits in wrapping 32-bit arithmetic ("" is 0).
    static int octalToDecimal(const std::string& text);
    /// The next value of the C library's generator, seeded by randomSeed.
    static int randomInteger();
    /// Seeds the generator; a negative seed takes the calendar time in seconds.
    static int randomSeed(int seed);

    // --- strings ---

    /// Texts are byte strings: lengths and positions count bytes from 0, a
    /// search that finds nothing answers -1, and out-of-range positions or
    /// lengths give the empty text rather than failing.
    static int lengthString(std::string_view text);
    /// The one byte at the position; "" outside the text.
    static std::string charAt(std::string_view text, int position);
    /// The first length bytes (all when shorter); "" for a negative length.
    static std::string leftString(const std::string& text, int length);
    /// The last length bytes (all when shorter); "" for a negative length.
    static std::string rightString(const std::string& text, int length);
    /// At most length bytes from the position; "" unless 0 <= position < size and length > 0.
    static std::string midString(std::string_view text, int position, int length);
    /// The bytes from the position on; "" from the end on; a negative position throws.
    static std::string subString(std::string_view text, int position);
    /// The text without its last count bytes; "" unless 0 < count < size.
    static std::string rsubString(const std::string& text, int count);
    /// The text without its first position and its last lastRemoved bytes;
    /// "" unless both are non-negative and together shorter than the text.
    static std::string coreString(const std::string& text, int position, int lastRemoved);
    static bool startString(const std::string& text, const std::string& start);
    static bool endString(const std::string& text, const std::string& end);
    /// ASCII letters compare without case, every other byte exactly.
    static bool equalsIgnoreCase(const std::string& text1, const std::string& text2);
    /// The empty find is found at 0.
    static int findString(const std::string& text, const std::string& find);
    /// The first occurrence at or after the position; -1 when the position lies outside the text.
    static int findNextString(const std::string& text, const std::string& find, int position);
    /// The empty find is never found.
    static int findLastString(const std::string& text, const std::string& find);
    /// The first position of any byte of the set; -1 for the empty set.
    static int findFirstChar(const std::string& text, const std::string& characterSet);
    /// Overlapping occurrences count ("aaa" holds "aa" twice); the empty find counts size + 1.
    static int countStringOccurences(const std::string& text, const std::string& find);
    static std::string completeLeftSpaces(const std::string& text, int length);
    static std::string completeRightSpaces(const std::string& text, int length);
    /// "" for a count <= 0; throws when the result could not be a text value (2 GiB and more).
    static std::string repeatString(const std::string& text, int count);
    /// Every occurrence of oldText, left to right and without overlap, replaced
    /// by newText; an empty oldText leaves the text as it is.
    static std::string replaceString(const std::string& oldText, const std::string& newText,
                                     const std::string& text);
    /// Tabs expanded to the next multiple of tabSize (columns restart after a
    /// line feed); a tabSize below 1 leaves the text unchanged.
    static std::string replaceTabulations(const std::string& text, int tabSize);
    static std::string toLowerString(std::string_view text);
    static std::string toUpperString(std::string_view text);
    /// Removes the leading bytes 1 to 32 and answers how many went.
    static int trimLeft(std::string& text);
    /// Removes the trailing bytes 1 to 32 and answers how many went.
    static int trimRight(std::string& text);
    /// trimRight, then trimLeft; answers the sum.
    static int trim(std::string& text);
    /// The node forms read the node's value, trim it and store the result back
    /// every time (an empty result leaves the node without a value).
    static int trimLeft(DtaScriptVariable* node);
    static int trimRight(DtaScriptVariable* node);
    static int trim(DtaScriptVariable* node);
    /// Gives the value up to and including the first occurrence of text and
    /// keeps the rest in the node; "" and the node untouched when text does
    /// not occur or when there is no node.
    static std::string truncateAfterString(DtaScriptVariable* node, const std::string& text);
    /// Gives the value from the first occurrence of text on and keeps what
    /// precedes it in the node; "" and the node untouched when text does not
    /// occur or when there is no node.
    static std::string truncateBeforeString(DtaScriptVariable* node, const std::string& text);
    /// The values of the node's items in array order, separated (an item
    /// without a value still gets its separator); "" without an array.
    static std::string joinStrings(DtaScriptVariable* node, const std::string& separator);
    /// A letter or '_' followed by letters, digits and '_'.
    static bool isIdentifier(const std::string& text);
    /// The end of line of the project's text mode: "\r\n" for DOS, "\n" otherwise.
    static std::string endl();
    /// Cuts the text at every occurrence of the separator and makes the pieces
    /// the node's array, keyed "0", "1", ...; the piece after the last
    /// separator is always there, and an empty separator gives one piece.
    static int cutString(const std::string& text, const std::string& separator, DtaScriptVariable* list);

    // --- encodings and conversions ---

    /// The hexadecimal digits of every byte written as text, upper case.
    static const char _tcHexa[17];

    /// The body of a C string literal: the text up to its first NUL, with the
    /// bytes 7 to 13, '"' and '\\' escaped; nothing else is touched.
    static std::string composeCLikeString(const std::string& text);
    /// The text up to its first NUL with every '"' doubled.
    static std::string composeAdaLikeString(const std::string& text);
    /// composeCLikeString, then every single quote doubled.
    static std::string composeSQLLikeString(const std::string& text);
    /// The bytes of the entity table (Latin-1) replaced by their entities.
    static std::string composeHTMLLikeString(const std::string& text);
    /// Every byte but ASCII letters and digits as "%XX".
    static std::string encodeURL(const std::string& text);
    /// "+" as a space, "%XX" as its byte (digits not checked); an incomplete
    /// "%" tail is copied as it stands.
    static std::string decodeURL(const std::string& text);
    /// The code of a one-byte text; 0 for any other length.
    static int charToInt(const std::string& character);
    /// The byte as two hexadecimal digits ("00" for ""); throws for two bytes or more.
    static std::string charToByte(const std::string& character);
    /// The one-byte text of two hexadecimal digits ("" for "00"); throws otherwise.
    static std::string byteToChar(const std::string& hexByte);
    /// Eight hexadecimal digits read as 4 bytes in machine order.
    static std::uint32_t bytesToLong(const std::string& hexBytes);
    /// Four hexadecimal digits read as 2 bytes in machine order.
    static std::uint16_t bytesToShort(const std::string& hexBytes);
    /// The 4 bytes of the integer in machine order, as 8 digits.
    static std::string longToBytes(std::uint32_t value);
    /// The 2 bytes of the integer in machine order, as 4 digits.
    static std::string shortToBytes(std::uint16_t value);
    /// Byte-order swaps of hexadecimal sequences between machine and network order.
    static std::string hostToNetworkLong(const std::string& hexBytes);
    static std::string networkLongToHost(const std::string& hexBytes);
    static std::string hostToNetworkShort(const std::string& hexBytes);
    static std::string networkShortToHost(const std::string& hexBytes);

    // --- MD5 and UUID ---

    /// The MD5 digest of all the bytes of the text, as 32 upper-case hexadecimal digits.
    static std::string computeMD5(const std::string& text);
    /// A new random (version 4) UUID: 36 lower-case characters, 8-4-4-4-12.
    static std::string UUID();

    // --- files ---

    /// Whether the disk file opens for reading, as named or along the include
    /// paths; virtual files are not considered, directories never open.
    static bool existFile(const std::string& file);
    /// Removes the disk file.
    static bool deleteFile(const std::string& file);
    /// The size in bytes of the disk file, or a status: -4 no such file, -2
    /// access denied (also a directory), -3 too many open files, -1 other.
    static long long fileSize(const std::string& file);
    /// 1 plus the line feeds of the file (virtual, disk, include paths); -1
    /// when it is found nowhere.
    static int fileLines(const std::string& file);
    /// The owner's permissions as "R", "W", "X" in that order, or a status as text.
    static std::string fileMode(const std::string& file);
    /// The file times as local time, "%2d" day, month in lower case, year,
    /// " HH:MM:SS" (" 5jan2007 12:00:00"), or a status as text.
    static std::string fileCreation(const std::string& file);
    static std::string fileLastAccess(const std::string& file);
    static std::string fileLastModification(const std::string& file);
    /// Sets both times from dates such as 21Dec2026 04:55:49; 0, or a status
    /// (-5 for an invalid argument).
    static int changeFileTime(const std::string& file, const std::string& accessDate,
                              const std::string& modificationDate);
    /// Gives the owner the permissions of the letters R, W, X (either case)
    /// and takes those not given from group and others; "" changes nothing.
    static bool chmod(const std::string& file, const std::string& mode);
    /// The content (virtual, disk, include paths) up to its first NUL; at
    /// most `length` bytes when it is not negative.
    static std::string loadFile(const std::string& file, int length = -1);
    /// The bytes as upper-case hexadecimal digits, at most `length` bytes.
    static std::string loadBinaryFile(const std::string& file, int length = -1);
    /// Source and destination compared (generation headers aside); the
    /// destination is written only when they differ. True when written.
    static bool copySmartFile(const std::string& source, const std::string& destination);
    /// The content at the end of the file, directories created.
    static int appendFile(const std::string& file, const std::string& content);
    /// The content as the whole file, directories created.
    static int saveToFile(const std::string& file, const std::string& content);
    /// Hexadecimal digits (either case) as the bytes of the whole file.
    static int saveBinaryToFile(const std::string& file, const std::string& hexContent);
    /// Every byte of the source (virtual, disk, include paths) as the whole destination.
    static int copyFile(const std::string& source, const std::string& destination);
    /// Copies the source without its generated text (what its markups and a
    /// regeneration would write) when that differs from the destination
    /// treated alike; a missing destination always differs.
    static int copyGenerableFile(const std::string& source, const std::string& destination);
    /// Re-indents a C++ or Java file (told by the mode "c++" or "java", else
    /// by the extension) and saves it where it was found when it changed.
    /// True when it changed.
    static bool indentFile(const std::string& file, const std::string& mode = "");

    // --- paths and current directory ---

    /// The canonical absolute path: "/a/b", "/" for the root; a name that
    /// begins with two separators is returned unchanged.
    static std::string canonizePath(const std::string& path);
    /// The path written relative to the reference directory.
    static std::string relativePath(const std::string& path, const std::string& reference);
    /// The name itself for a virtual file, else the name under which the
    /// disk file opens (as named, then along the include paths), else "".
    static std::string resolveFilePath(const std::string& file);
    /// The text after the last '/' or '\\'.
    static std::string getShortFilename(const std::string& path);
    /// Dots turned into '/', with a final '/'.
    static std::string pathFromPackage(const std::string& package);
    /// The current directory, ending with '/'; "" when it cannot be told.
    static std::string getCurrentDirectory();
    static bool changeDirectory(const std::string& path);
    /// Creates every missing directory of the path; true when the last one,
    /// the path itself, was created.
    static bool createDirectory(const std::string& path);
    static bool existDirectory(const std::string& path);

    // --- directories ---

    /// Fills the node with the directory: its path as value, "files" keyed by
    /// name, "directories" keyed by name holding their paths or, recursive,
    /// filled the same way. False (node untouched) when it cannot be listed.
    static bool exploreDirectory(DtaScriptVariable* directory, const std::string& path, bool recursive);
    /// As a recursive exploreDirectory that keeps only the files matching
    /// the pattern.
    static bool scanDirectories(DtaScriptVariable* directory, const std::string& path,
                                const std::string& pattern);
    /// Fills the node with one item per matching file, keyed by its path.
    static bool scanFiles(DtaScriptVariable* files, const std::string& path, const std::string& pattern,
                          bool recursive);

    /// Deletes the directory and everything below it but directories whose
    /// names begin with '.'; symbolic links are removed, never followed.
    /// False when anything stays.
    static bool removeDirectory(const std::string& path);
    /// Copies every file below the source with copySmartFile, so that
    /// unchanged files are not rewritten.
    static int copySmartDirectory(const std::string& source, const std::string& destination);

    // --- virtual files ---

    /// Creates the virtual file or replaces its content; always true.
    static bool createVirtualFile(const std::string& handle, const std::string& content);
    /// Stores the content under the first free name ".~#0", ".~#1", ...
    static std::string createVirtualTemporaryFile(const std::string& content);
    static bool existVirtualFile(const std::string& handle);
    /// Every byte of the virtual file; raises an error when there is none.
    static std::string loadVirtualFile(const std::string& handle);
    /// False when there was no such virtual file.
    static bool deleteVirtualFile(const std::string& handle);

    // --- dates, environment and process ---
    /// Date arguments are read with "%d%b%Y%| %H:%M:%S%|.%L"; computed dates
    /// are written with as much of "%d%b%Y %H:%M:%S.%L" as is not zero.
    /// The date shifted by the `shifting` text, read with `format`.
    static std::string addToDate(const std::string& date, const std::string& format,
                                 const std::string& shifting);
    /// -1, 0 or 1 as date1 is earlier than, equal to or later than date2.
    static int compareDate(const std::string& date1, const std::string& date2);
    /// The date read with `format`, today's date filling what it leaves out.
    static std::string completeDate(const std::string& date, const std::string& format);
    /// The date written with the %-letters of `format`.
    static std::string formatDate(const std::string& date, const std::string& format);
    /// The date frozen by setNow, else the current local date and time.
    static std::string getNow();
    /// Freezes what getNow answers, as written; "" follows the clock again.
    static int setNow(const std::string& now);
    /// Seconds: while a `delay` block runs, its time so far; otherwise the
    /// duration of the last one to finish; 0 before any.
    static double getLastDelay();
    /// Records the duration of a `delay` block measured by generated code.
    static void setLastDelay(double seconds);
    static bool existEnv(const std::string& name);
    /// Raises an error when the variable does not exist.
    static std::string getEnv(const std::string& name);
    /// An empty value removes the variable.
    static int putEnv(const std::string& name, const std::string& value);
    /// Clears the node, then pushes one item per environment entry, keyed
    /// "0", "1", ..., each holding the whole "name=value" text.
    static int environTable(DtaScriptVariable* table);
    /// Runs the command through the shell: "" when it succeeds, otherwise a
    /// text telling what went wrong. Never raises.
    static std::string system(const std::string& command);
    /// Suspends the process for that many milliseconds.
    static int sleep(int milliseconds);

    // --- parse tree ---

    /// A null node is ignored by the procedures (they answer 0) and answered
    /// as said by the tests; nodes given to the array functions are followed
    /// through their references. Removed nodes leave the tree at once and are
    /// freed when whoever holds them lets go.
    static int clearVariable(DtaScriptVariable* node);
    /// A new item of that key before position (appended at the size); nothing
    /// when the key exists or the position is outside 0 .. size.
    static int insertElementAt(DtaScriptVariable* node, const std::string& key, int position);
    static int invertArray(DtaScriptVariable* node);
    static int removeAllElements(DtaScriptVariable* node);
    /// The first item of that key (up to a NUL byte); nothing when absent.
    static int removeElement(DtaScriptVariable* node, const std::string& key);
    static int removeFirstElement(DtaScriptVariable* node);
    static int removeLastElement(DtaScriptVariable* node);
    /// The attribute of that name, here and at every depth below.
    static int removeRecursive(DtaScriptVariable* node, const std::string& attribute);
    /// Detaches the node from its parent; the main tree, locals of a frame
    /// and scopes are refused with an error.
    static int removeVariable(DtaScriptVariable* node);
    /// Moves the node's content to the destination path, resolved (or
    /// created) from the emptied node; the content is put back when that fails.
    static int slideNodeContent(DtaScriptVariable* node, const class ExprScriptVariable& destination);
    /// The same with the destination path given as its script text.
    static int slideNodeContent(const CppParsingTree_var& node,
                                const class CppParsingTree_varexpr& destination);
    /// Stable sort of the items by key, bytes compared.
    static int sortArray(DtaScriptVariable* node);
    static double increment(double& value);
    static double decrement(double& value);
    /// The node's value read as a number, changed by one and stored back.
    static double increment(DtaScriptVariable* node);
    static double decrement(DtaScriptVariable* node);
    static bool existVariable(DtaScriptVariable* node);
    static bool findElement(std::string_view key, DtaScriptVariable* node);
    static int getArraySize(DtaScriptVariable* node);
    /// True for a null node and for one without items.
    static bool isEmpty(DtaScriptVariable* node);
    /// Deep equality; a null argument raises an error.
    static bool equalTrees(DtaScriptVariable* first, DtaScriptVariable* second);
    /// Adds an item per attribute (kept when already there), valued with the
    /// path of the node that the attribute refers to; -1 for a null node,
    /// else the number of attributes.
    static int getVariableAttributes(DtaScriptVariable* node, DtaScriptVariable* list);
    /// Makes the iterator node walk the list's array forwards (backwards);
    /// false, nothing changed, when the list is null or has no array.
    static bool createIterator(DtaScriptVariable* iterator, DtaScriptVariable* list);
    static bool createReverseIterator(DtaScriptVariable* iterator, DtaScriptVariable* list);
    /// Gives the target its own copy of the source's iterator, at the same
    /// place; false when the source holds no iterator or the target is null.
    static bool duplicateIterator(DtaScriptVariable* source, DtaScriptVariable* target);
    /// The same on handles: an iterator handle stands for its node followed
    /// through references only, so that an iterator is replaced as a whole
    /// and not turned into one through its current item.
    static bool createIterator(const CppParsingTree_var& iterator, const CppParsingTree_var& list);
    static bool createReverseIterator(const CppParsingTree_var& iterator, const CppParsingTree_var& list);
    static bool duplicateIterator(const CppParsingTree_var& source, const CppParsingTree_var& target);
    /// The position of the first item whose key contains the text (up to a
    /// NUL byte); -1 when none.
    static int findFirstSubstringIntoKeys(const std::string& substring, DtaScriptVariable* node);
    /// The same from the item after `from` (from the first when negative).
    static int findNextSubstringIntoKeys(const std::string& substring, DtaScriptVariable* node, int from);
    /// Writes the subtree to a file: the text format, or XML for a name
    /// ending with ".xml".
    static int saveProject(const std::string& file, DtaScriptVariable* node);
    /// Reads a text-format tree file into the node (the project when null).
    static int loadProject(const std::string& file, DtaScriptVariable* node);
    /// Writes the XML description of the shapes found in the whole tree.
    static int saveProjectTypes(const std::string& file);

    // --- project settings ---

    static int setCommentBegin(const std::string& text);
    static std::string getCommentBegin();
    static int setCommentEnd(const std::string& text);
    static std::string getCommentEnd();
    static int setGenerationHeader(const std::string& text);
    static std::string getGenerationHeader();
    static int setVersion(const std::string& version);
    /// "4.5.3" while no version was set.
    static std::string getVersion();
    static int setWorkingPath(const std::string& path);
    static std::string getWorkingPath();
    /// An empty name raises an error.
    static int setProperty(const std::string& name, const std::string& value);
    static std::string getProperty(const std::string& name);
    /// "DOS", "UNIX" or "BINARY", in any case; also sets the end of line.
    static int setTextMode(const std::string& mode);
    static std::string getTextMode();
    /// "insert" or "overwrite", in any case, on the current output.
    static int setWriteMode(const std::string& mode);
    /// "" without a current output.
    static std::string getWriteMode();
    /// Directories separated by ';'; empty pieces are dropped and each other
    /// one ends with a separator.
    static int setIncludePath(const std::string& paths);
    /// The directories as they are, in order, in place of the include path.
    static void setIncludePathList(const std::list<std::string>& paths);
    /// The include directories joined with ';'.
    static std::string getIncludePath();
    /// Registers under the key a grammar that reads markers and a template
    /// that writes them, each file read once per name; false when the key is taken.
    static bool addGenerationTagsHandler(const std::string& key, const std::string& readerFile,
                                         const std::string& writerFile);
    /// The same with a compiled grammar or template in the place of a file.
    static bool addGenerationTagsHandler(const std::string& key, EXECUTE_FUNCTION* reader,
                                         const std::string& writerFile);
    static bool addGenerationTagsHandler(const std::string& key, const std::string& readerFile,
                                         EXECUTE_FUNCTION* writer);
    static bool addGenerationTagsHandler(const std::string& key, EXECUTE_FUNCTION* reader,
                                         EXECUTE_FUNCTION* writer);
    static bool removeGenerationTagsHandler(const std::string& key);
    static bool selectGenerationTagsHandler(const std::string& key);
    /// Fills the list with the files generated in this run, each with the
    /// template scripts that wrote it under "scripts".
    static int listAllGeneratedFiles(DtaScriptVariable* list);
    /// Reads the generation header at the start of the stream, leaving the
    /// input location after it; false, location 0, when there is none.
    static bool readGenerationHeader(class UtlTextStream& stream, std::string& generator,
                                     std::string& version, std::string& date, std::string& comment);
    /// The header's comment, "" when the file does not open.
    static std::string extractGenerationHeader(const std::string& file, std::string& generator,
                                               std::string& version, std::string& date);
    /// The same with the three outputs in nodes, which keep their value
    /// when the file does not open.
    static std::string extractGenerationHeader(const std::string& file, DtaScriptVariable* generator,
                                               DtaScriptVariable* version, DtaScriptVariable* date);
    static int produceHTML(const std::string& scriptFile, const std::string& outputFile);
    // --- running scripts ---
    // A script named by a file is parsed for the call; a compiled script
    // stands in for one. Whatever a run installs (this node, input, output)
    // is put back when it ends, also when it fails.

    /// Generates the file from a template on the node.
    static int generate(EXECUTE_FUNCTION* script, DtaScriptVariable* thisTree, const std::string& outputFile);
    static int generate(const std::string& scriptFile, DtaScriptVariable* thisTree,
                        const std::string& outputFile);
    /// Regenerates the markups of an existing file.
    static int expand(EXECUTE_FUNCTION* script, DtaScriptVariable* thisTree, const std::string& file);
    static int expand(const std::string& scriptFile, DtaScriptVariable* thisTree, const std::string& file);
    /// Expands the markups of the file with the scripts that they carry.
    static int autoexpand(const std::string& file, DtaScriptVariable* thisTree);
    /// Generates into the value of `output`, set only when the run succeeds.
    static int generateString(EXECUTE_FUNCTION* script, DtaScriptVariable* thisTree,
                              DtaScriptVariable* output);
    static int generateString(const std::string& scriptFile, DtaScriptVariable* thisTree,
                              DtaScriptVariable* output);
    /// Runs a free-parsing script with the file as its input; an error names
    /// the file and the line reached.
    static int parseFree(EXECUTE_FUNCTION* script, DtaScriptVariable* thisTree, const std::string& file);
    static int parseFree(const std::string& scriptFile, DtaScriptVariable* thisTree, const std::string& file);
    /// The same, answering what the run traced instead of showing it, also
    /// when it fails.
    static std::string parseFreeQuiet(const std::string& scriptFile, DtaScriptVariable* thisTree,
                                      const std::string& file);
    /// Runs the text as a common script on the node; answers the code with
    /// which the text ended (0 on, 1 continue, 2 return, 3 break), which the
    /// caller takes as its own.
    static int executeString(DtaScriptVariable* thisNode, const std::string& command);
    /// The same, answering what it traced instead of showing it.
    static std::string executeStringQuiet(DtaScriptVariable* thisNode, const std::string& command);
    /// Adds the text as further statements of the innermost script being
    /// executed; an error when none is.
    static int extendExecutedScript(const std::string& text);

    // --- input scanning ---
    // Parse scripts move the cursor of the current input stream by hand.
    // Every function raises an error when no input stream is current.
    // Failed reads leave the cursor where it was unless said otherwise.

    /// 1-based column of the input location.
    static int countInputCols();
    /// Line of the input location, counted from the base a #line set.
    static int countInputLines();
    static std::string getInputFilename();
    static int getInputLocation();
    /// The length bytes before the input location (all when fewer); "" for
    /// a negative length.
    static std::string getLastReadChars(int length);
    /// Whether the input continues with the text; nothing is consumed.
    static bool lookAhead(const std::string& text);
    /// The next byte, not consumed; "" at the end of input or for a NUL.
    static std::string peekChar();
    /// The next byte; "" at the end of input, and for a NUL (consumed).
    static std::string readChar();
    /// The next byte's code; -1 at the end of input.
    static int readCharAsInt();
    /// The next byte as two upper-case hexadecimal digits.
    static std::string readByte();
    /// count bytes as hexadecimal digits; "" (nothing read) when fewer remain.
    static std::string readBytes(int count);
    /// count bytes, the text ending at a NUL among them though all are
    /// consumed; what remains at the end of input; "" for a negative count.
    static std::string readChars(int count);
    /// A C character literal: its code's bytes, lowest first, up to the
    /// first zero byte.
    static std::string readCChar();
    static std::string readIdentifier();
    /// Letters, digits, '_' and a few Latin-1 letters.
    static std::string readWord();
    static bool readIfEqualTo(const std::string& text);
    /// ASCII letters compared without case.
    static bool readIfEqualToIgnoreCase(const std::string& text);
    static bool readIfEqualToIdentifier(const std::string& identifier);
    /// Moves just past the next occurrence of the text, waiting for a socket
    /// attached to the input when it has not come yet.
    static bool readNextText(const std::string& text);
    /// The bytes up to the first byte of the set, which stays unread; ""
    /// at the end of input.
    static std::string readUptoJustOneChar(const std::string& characterSet);

    /// The readers that store what they read replace the text or number
    /// only when they read something; readLine empties the text at the end
    /// of input. The node forms store the result into the node whatever the
    /// answer, readNumber as a number.
    static bool readString(std::string& text);
    static bool readString(DtaScriptVariable* text);
    static bool readPythonString(std::string& text);
    static bool readPythonString(DtaScriptVariable* text);
    static bool readAdaString(std::string& text);
    static bool readAdaString(DtaScriptVariable* text);
    /// A line without its end; the cursor lands after the line feed.
    static bool readLine(std::string& line);
    static bool readLine(DtaScriptVariable* line);
    static bool readNumber(double& number);
    static bool readNumber(DtaScriptVariable* number);

    /// The skippers answer true when a byte they keep follows, false at the
    /// end of input.
    static bool skipBlanks();
    static bool skipSpaces();
    static bool skipEmptyCpp();
    static bool skipEmptyCppExceptDoxygen();
    static bool skipEmptyHTML();
    /// True when at least one '%' line was skipped; blanks are not skipped.
    static bool skipEmptyLaTeX();

    /// Token readers of grammars; "" when nothing matches, the cursor back.
    /// "\r\n" or "\n".
    static std::string readEndOfLine();
    /// An identifier that does not continue a word standing before the cursor.
    static std::string readCompleteIdentifier();
    /// An optional '-' and decimal digits.
    static std::string readInteger();
    /// Optional '+', optional '-', digits, optionally '.' and digits (or '.'
    /// and digits), and an optional exponent.
    static std::string readNumeric();

    /// One byte back; nothing at location 0.
    static int goBack();
    /// Moves the cursor when 0 <= location <= size, else changes nothing.
    static int setInputLocation(int location);
    /// The input waits for the socket's bytes at its end.
    static int attachInputToSocket(int socket);
    static int detachInputFromSocket(int socket);

    // --- output ---
    // Templates write into the current output stream. Every function raises
    // an error when no output stream is current.

    /// Writes the NUL-terminated text at the output location.
    static int writeText(const char* text);
    /// Writes every byte of the text, NULs included.
    static int writeText(const std::string& text);
    static int writeBinaryData(const char* data, int length);
    /// Writes the text (up to its first NUL) unless it was written or
    /// inserted once into this stream already.
    static int writeTextOnce(const std::string& text);
    /// Writes the bytes of two hexadecimal digits each; a malformed text
    /// raises before anything is written.
    static int writeBytes(const std::string& hexText);

    /// Inserts at 0 <= location <= size, else raises "unable to insert ...".
    static int insertText(int location, const std::string& text);
    /// insertText, silently skipped for a text written or inserted once.
    static int insertTextOnce(int location, const std::string& text);
    /// Inserts at the named floating location of this stream or of one that
    /// owns it.
    static int insertTextToFloatingLocation(const std::string& name, const std::string& text);
    static int insertTextOnceToFloatingLocation(const std::string& name, const std::string& text);
    /// Replaces the size bytes at location (clipped at the end; a negative
    /// size is 0) by the text.
    static int overwritePortion(int location, const std::string& text, int size);
    /// -1 moves the output location to the end; a location beyond 0..size
    /// changes nothing.
    static int setOutputLocation(int location);
    static int setFloatingLocation(const std::string& name, int location);
    /// Names the output location; always true.
    static bool newFloatingLocation(const std::string& name);
    /// The position it had, -1 when no stream holds it.
    static int removeFloatingLocation(const std::string& name);
    /// Raises when the name is unknown or belongs to an owning stream only.
    static int getFloatingLocation(const std::string& name);
    static bool existFloatingLocation(const std::string& name, bool parentToo);
    /// One item per floating location of the output stream, keyed by its
    /// name, holding its position; other items stay.
    static int allFloatingLocations(DtaScriptVariable* list);

    static int incrementIndentLevel(int level);
    /// False, with the indentation emptied, when it holds fewer than level.
    static bool decrementIndentLevel(int level);
    /// Truncates the output for 0 <= size < current size.
    static int resizeOutputStream(int size);
    /// Re-indents the whole output, mode "c++" or "java" (any case); true
    /// when the text changed.
    static bool indentText(const std::string& mode);

    /// When the output is closed, what it holds beyond its last flush goes
    /// to the socket.
    static int attachOutputToSocket(int socket);
    static int detachOutputFromSocket(int socket);
    /// Sends what was written since the previous flush; the output itself is
    /// kept as written. False when the send fails.
    static bool flushOutputToSocket(int socket);

    /// 1-based column and line of the output location.
    static int countOutputCols();
    static int countOutputLines();
    static int getOutputLocation();
    static std::string getOutputFilename();
    /// The length bytes before the output location (all when fewer).
    static std::string getLastWrittenChars(int length);
    static bool equalLastWrittenChars(const std::string& text);
    /// The key and data of the markup being expanded.
    static std::string getMarkupKey();
    static std::string getMarkupValue();

    /// Protected areas of the file that the innermost generation writes;
    /// without one they raise an error.
    /// Writes the area at the output location, with the text that the former
    /// file gave it. Throws "protected area called \"N\" has already been
    /// generated" for an area placed already.
    static int setProtectedArea(const std::string& name);
    /// Gives the area that text, then writes it as setProtectedArea does.
    static int populateProtectedArea(const std::string& name, const std::string& content);
    /// The area's text in the former file; "" when it had none.
    static std::string getProtectedArea(const std::string& name);
    /// Marks the area placed so that it is not appended at the end; false
    /// when there is no such area or it is placed already.
    static bool removeProtectedArea(const std::string& name);
    /// The list is cleared, then gets one item per area name (all areas, or
    /// those not placed yet), keyed and valued by the name, in name order.
    /// Answers the count; -1 for a null list.
    static int getProtectedAreaKeys(DtaScriptVariable* list);
    static int remainingProtectedAreas(DtaScriptVariable* list);

    // --- sockets ---
    // A socket is the decimal handle that creation answered; any other number
    // is a bad handle, on which receives give "" and sends false.

    /// A TCP client connected to host on port; raises when the host does not
    /// resolve or nobody accepts.
    static int createINETClientSocket(const std::string& host, int port);
    /// A TCP server listening on every local address.
    static int createINETServerSocket(int port, int backlog);
    /// Waits for the next connection on a server socket.
    static int acceptSocket(int serverSocket);
    /// Exactly length bytes, cut at the first NUL; "" when the peer closes
    /// early, on error, or for a negative length.
    static std::string receiveTextFromSocket(int socket, int length);
    /// Exactly length bytes as upper-case hexadecimal; "" as above.
    static std::string receiveBinaryFromSocket(int socket, int length);
    /// One receive of at most 2047 bytes: text when no byte is 0x00 or 0x01
    /// (isText true), else hexadecimal (isText false). "" with isText true
    /// when nothing came.
    static std::string receiveFromSocket(int socket, bool& isText);
    /// The same; the node receives "true" or loses its value.
    static std::string receiveFromSocket(int socket, DtaScriptVariable* isText);
    /// Whether every byte was sent.
    static bool sendTextToSocket(int socket, const std::string& text);
    /// Sends the bytes of two hexadecimal digits each; a malformed content
    /// raises before anything is sent.
    static bool sendBinaryToSocket(int socket, const std::string& hexContent);
    /// Closes the socket; a bad handle is ignored.
    static int closeSocket(int socket);

    // --- HTTP ---
    // The session node gives agent, referer, proxy (host, port, userpwd) and
    // cookies, and receives binary_data, header_lines and the cookies that
    // the server sets; a null session sends defaults and receives nothing.
    // The body comes back as text, or as hexadecimal when it is binary.
    // libcurl is loaded on first use; its absence fails the request.

    /// GET with the items of arguments (key=value) as the query.
    static std::string getHTTPRequest(const std::string& URL, DtaScriptVariable* session,
                                      DtaScriptVariable* arguments);
    /// POST of the items of arguments as form fields.
    static std::string postHTTPRequest(const std::string& URL, DtaScriptVariable* session,
                                       DtaScriptVariable* arguments);
    /// GET on the URL as it is.
    static std::string sendHTTPRequest(const std::string& URL, DtaScriptVariable* session);

    // --- console and tracing ---
    /// To the current console handler, else standard output; then to the log.
    static int traceLine(const std::string& text);
    static int traceText(const std::string& text);
    /// One line of console input; the prompt is shown only without a handler.
    static std::string inputLine(bool echo, const std::string& prompt = std::string());
    /// A waiting key, or the empty text; never waits.
    static std::string inputKey(bool echo);
    /// Starts the log afresh; an empty name stops logging.
    static int openLogFile(const std::string& file);
    /// Raises an error whose message is the text.
    static int error(const std::string& message);
    /// The node and its descendants to that depth; "null" for no node.
    static int traceObject(DtaScriptVariable* node, int depth);
    /// The frames of local variables from `visibility` up to the project.
    static int traceStack(DtaScriptVariable& visibility);
    /// The same from translated code, whose locals are no frames: from "this" up.
    static int traceStack();
    /// The running scripts, newest first.
    static int traceEngine();

    // --- grammars ---
    /// The error of a grammar token that does not match at the current input
    /// location; compiled grammars raise it. Never returns.
    [[noreturn]] static void throwBNFExecutionError(const std::string& token, const char* message);
    /// Called while an exception is handled, the text that `#try` ... `#catch(v)`
    /// puts into v: "line L, col C:" where the error left the input, the
    /// message and its trace, each after an end of line.
    static std::string caughtBNFError();
    /// A compiled grammar's entry rule did not match: `translateString` then
    /// gives the empty text, as for an interpreted one.
    static void entryRuleDidNotMatch();
    /// Parses a file, or a text, on `thisTree` with a compiled grammar or
    /// with the grammar read from a file; a grammar whose entry rule does not
    /// match is no error.
    static void parseAsBNF(EXECUTE_FUNCTION* script, DtaScriptVariable& thisTree, const std::string& file);
    static void parseAsBNF(const std::string& grammarFile, DtaScriptVariable& thisTree,
                           const std::string& file);
    static void parseStringAsBNF(EXECUTE_FUNCTION* script, DtaScriptVariable& thisTree,
                                 const std::string& text);
    static void parseStringAsBNF(const std::string& grammarFile, DtaScriptVariable& thisTree,
                                 const std::string& text);
    /// Translates a file into a generated file, or a text into the text
    /// answered (empty when the entry rule does not match).
    static void translate(EXECUTE_FUNCTION* script, DtaScriptVariable& thisTree, const std::string& inputFile,
                          const std::string& outputFile);
    static void translate(const std::string& translationFile, DtaScriptVariable& thisTree,
                          const std::string& inputFile, const std::string& outputFile);
    static std::string translateString(const std::string& translationFile, DtaScriptVariable& thisTree,
                                       const std::string& text);
    /// Hands the result of a rule over to the variable that its call binds:
    /// a list is appended to the variable's items, a node replaces its tree;
    /// moved when nothing could tell the difference, else copied.
    static void bindClauseResult(DtaScriptVariable* target, const CppParsingTree_var& result, bool asItems);

    // --- command line ---
    /// Runs a command line; no exception leaves it. Answers the exit code:
    /// 0, the code given to `exit`, or -1 for a failed run.
    static int entryPoint(int argc, char** argv, EXECUTE_FUNCTION* compiledScript);

    // --- translated scripts ---
    /// Translates the script file and every script it calls into C++ sources,
    /// with their makefile, in the project directory; a failure raises. The
    /// third argument is read and not used.
    static int compileToCpp(const std::string& scriptFile, const std::string& projectDirectory,
                            const std::string& unused);
    /// The node that "this" designates, and the project's root.
    static CppParsingTree_var getThisTree();
    static CppParsingTree_var getRootTree();
    /// Calls a predefined function or procedure by its script name; each
    /// argument is a node: the value of a value parameter, the node itself
    /// for a node parameter. Answers the result as text.
    /// A node argument may instead be named by its script path (the same
    /// position of `paths`, null elsewhere): the interpreter then walks the
    /// path itself, in a frame holding `locals` as references, so that it
    /// creates, follows and reports exactly as for a script.
    static std::string
    callBuiltin(const char* name, std::initializer_list<CppParsingTree_var> arguments,
                std::initializer_list<const char*> paths = {},
                std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals = {});
    /// The same for a built-in that runs a script (generate, parseFree,
    /// parseAsBNF, translate ...), with a translated script in the place of
    /// its script argument, whose own slot in `arguments` is a null handle.
    static std::string
    callBuiltin(const char* name, EXECUTE_FUNCTION* script,
                std::initializer_list<CppParsingTree_var> arguments,
                std::initializer_list<const char*> paths = {},
                std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals = {});
    /// The variable of an external module, created when asked and absent
    /// (else a null handle); the module is loaded on first use.
    static CppParsingTree_var moduleVariable(const char* module, const char* name, bool create);
    /// The operands joined left to right (a braced list evaluates in order).
    static std::string concatenate(std::initializer_list<std::string> operands);
    /// The interpreter's readings of a text as a number.
    static int toInteger(const std::string& text);
    static double toDouble(const std::string& text);
    /// The leading [blanks][sign]digits as an unsigned 32-bit number, as the
    /// 32-bit conversions read their argument.
    static std::uint32_t toUnsignedLong(const std::string& text);
    /// The interpreter's integer operations: '+', '-', '*', '/' and '%' wrap
    /// in 32 bits, a zero divisor raises the script error.
    static int intOperation(char operation, int left, int right);
    /// '<' or '>' with the count taken modulo 32.
    static int shift(char operation, int value, int count);
    /// Text comparison of the interpreter, bytes unsigned: '=', '!', '<', '>', 'i' (<=), 's' (>=).
    static bool compareTexts(char operation, const std::string& left, const std::string& right);
    static bool compareNumbers(char operation, double left, double right);
    /// Where a switch starts: the label equal to the key, else the start label
    /// that the interpreter's scan picks, else the default (-1: none, which
    /// raises the switch error).
    static int switchStart(const std::string& key, std::initializer_list<std::pair<std::string, int>> cases,
                           std::initializer_list<std::pair<std::string, int>> starts, int defaultIndex);
    /// `ref`: the target is the local given, else the node that targetPath
    /// designates without following its final reference; the source must
    /// exist, else the error names it as the script wrote it (`sourceText`).
    /// Paths are walked as in `callBuiltin`; `locals` also holds the keys
    /// and positions computed at run time, under the names that the paths use.
    static void setReference(const CppParsingTree_var& localTarget, const char* targetPath,
                             const char* sourcePath, const char* sourceText,
                             std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals);
    /// Binds a reference parameter, or a node parameter that its function
    /// re-points: `parameter`, a node of the call's own, refers to the
    /// argument's node (a null handle leaves it empty). Answers it.
    static const CppParsingTree_var& referenceArgument(const CppParsingTree_value& parameter,
                                                       const CppParsingTree_var& argument);
    /// After a call, the caller's variable of a reference parameter (the
    /// local given, else the node that `targetPath` designates without
    /// following its final reference, walked as in `setReference`) refers to
    /// what the parameter refers to at the end, unless that node died with
    /// the call.
    static void writeBackReference(const CppParsingTree_var& localTarget, const char* targetPath,
                                   const CppParsingTree_var& parameter,
                                   std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals);
    /// The warning of `set` on a variable that does not exist yet.
    static void warnSetOnMissingVariable(const std::string& variable);
    /// The catch text of a failure, as `try`/`catch` hands it to its variable.
    static std::string caughtText(const std::exception& exception);
    /// Walks the items of a container as `foreach` does (flags: 1 sorted,
    /// 2 no_case, 4 by_value, 8 reverse), handing the body the iterator node
    /// of that name, which reads as the current item; the body answers 0 to go on, 1 for
    /// continue, 2 for return and 3 for break; the walk answers 2 when the
    /// body returned, else 0.
    static int foreachItem(const CppParsingTree_var& container, const char* indexName, int flags,
                           const std::function<int(const CppParsingTree_var&)>& body);
    /// The same walk with `cascading`: before (`first`) or after the body of
    /// each item, the walk descends into the item's attribute named like the
    /// container, with the same options. A container that is a local of
    /// translated code takes `localName`, its script name.
    static int foreachCascading(const CppParsingTree_var& container, const char* indexName, int flags,
                                bool first, const char* localName,
                                const std::function<int(const CppParsingTree_var&)>& body);
    /// `#evaluateVariable(path)` as a step of a path: the path written in the
    /// text, walked by the interpreter (which keeps it parsed) from a frame
    /// holding as references `locals`, the C++ locals in scope, then the
    /// attributes of `scriptFrame`, the names that a script's root block
    /// created, above "this"; or from the node that the steps before it
    /// reached (a null handle answers a null handle). Created when missing if asked.
    static CppParsingTree_var
    evaluateVariable(const std::string& path, bool create,
                     std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals = {},
                     const CppParsingTree_var* scriptFrame = nullptr);
    static CppParsingTree_var evaluateVariable(const CppParsingTree_var& start, const std::string& path,
                                               bool create);
    /// `#evaluateVariable(path)` where it is created (insert, set, a node
    /// argument that the interpreter creates), from the same frame: a first
    /// name found nowhere becomes a local of the script's frame in the
    /// interpreter, which the program has not, so that is an error; below an
    /// existing first name the path is created as interpreted.
    static CppParsingTree_var
    insertEvaluatedVariable(const std::string& path,
                            std::initializer_list<std::pair<const char*, CppParsingTree_var>> locals = {},
                            const CppParsingTree_var* scriptFrame = nullptr);
    /// A name that the script never declared, looked up as the interpreter
    /// does from a script's root block: in `frame`, the variables that the
    /// root block created, then in "this", then among the globals. Found
    /// nowhere, it is created in `frame` when asked, else a null handle.
    static CppParsingTree_var undeclaredVariable(const CppParsingTree_var& frame, const char* name,
                                                 bool create);
    /// The questions of an index or iterator variable of translated code (a
    /// loop variable, an iterator parameter), asked of its node; `name` is its
    /// script name, which the errors give. `prec` and `next` move the iterator.
    static bool first(const CppParsingTree_var& iterator, const char* name);
    static bool last(const CppParsingTree_var& iterator, const char* name);
    static std::string key(const CppParsingTree_var& iterator, const char* name);
    static int index(const CppParsingTree_var& iterator, const char* name);
    static bool prec(const CppParsingTree_var& iterator, const char* name);
    static bool next(const CppParsingTree_var& iterator, const char* name);
    /// The node bound to an iterator parameter: the argument's node, followed
    /// through references, when it is an index or iterator variable, else
    /// `empty`, as the interpreter binds a name that holds no iterator.
    static CppParsingTree_var iteratorArgument(const CppParsingTree_var& argument,
                                               const CppParsingTree_var& empty);
    /// Times a `delay` block on the wall clock for its whole scope: while it
    /// lives it is the project's running delay, and its end records the last delay.
    class DelayGuard {
    public:
        DelayGuard();
        ~DelayGuard();
        DelayGuard(const DelayGuard&) = delete;
        DelayGuard& operator=(const DelayGuard&) = delete;

    private:
        std::unique_ptr<class UtlTimer> timer_;
        class UtlTimer* outer_;
    };
    /// A `debug` or `quantify` block: the interpreter's debugger or profiler
    /// session around the body, which answers the interruption code as in
    /// `foreachItem`. The session sees the scripts interpreted inside the
    /// body only. `site` is the address of a static object of the block: a
    /// block entered again from its own session runs within it. A null
    /// `reportFile` gives the profiler's text report.
    static int debugSession(const void* site, const std::function<int()>& body);
    static int quantifySession(const void* site, const std::function<std::string()>* reportFile,
                               const std::function<int()>& body);
    /// Keeps a node alive while script code runs that may remove it: the
    /// node then leaves the tree at once and is freed when the pin goes.
    class NodePin {
    public:
        explicit NodePin(const CppParsingTree_var& node);
        ~NodePin();
        NodePin(const NodePin&) = delete;
        NodePin& operator=(const NodePin&) = delete;
        bool isRemoved() const;

    private:
        DtaScriptVariable* node_;
    };
    /// Guards one call of a translated function against runaway recursion.
    class CallDepthGuard {
    public:
        CallDepthGuard();
        ~CallDepthGuard();
        CallDepthGuard(const CallDepthGuard&) = delete;
        CallDepthGuard& operator=(const CallDepthGuard&) = delete;
    };
};

/// A `new_project` block of translated code: while it lives, a fresh project
/// is the current one, which takes over the settings of the outer one and
/// hands them back when it ends; its tree is lost.
class KXRuntimeNewProject {
public:
    KXRuntimeNewProject();
    ~KXRuntimeNewProject();
    KXRuntimeNewProject(const KXRuntimeNewProject&) = delete;
    KXRuntimeNewProject& operator=(const KXRuntimeNewProject&) = delete;

private:
    std::unique_ptr<class DtaGlobalProject> project_;
};

/// What a `generated_file`, `appended_file` or `generated_string` block of a
/// translated template shares: while it lives, the block's output is a
/// generation of its own in the running template.
class KXRuntimeRedirection;

/// `generated_file` (`appended_file` with `append`): the block's output goes
/// into the file, which is written when the block ends, by its end or by a
/// jump out of it (`closeGenerate`, else the destructor). An error writes
/// nothing: `onCatchedException`, or any other exception passing by, gives
/// the former output back.
class KXRuntimeOutputFile {
public:
    explicit KXRuntimeOutputFile(const std::string& file, bool append = false);
    ~KXRuntimeOutputFile() noexcept(false);
    KXRuntimeOutputFile(const KXRuntimeOutputFile&) = delete;
    KXRuntimeOutputFile& operator=(const KXRuntimeOutputFile&) = delete;
    /// Gives the former output back and throws a copy of the error.
    [[noreturn]] void onCatchedException(UtlException& exception);
    /// Writes the file when its text changed and gives the former output back.
    void closeGenerate();

private:
    std::unique_ptr<KXRuntimeRedirection> redirection_;
};

/// `generated_string(target)`: the block's output becomes the value of the
/// target, the node that the variable designated when the block began, if
/// it still exists when the block ends, by its end or by a jump out of it
/// (`getResult`, else the destructor). An error loses the text.
class KXRuntimeOutputString {
public:
    explicit KXRuntimeOutputString(const CppParsingTree_var& target);
    ~KXRuntimeOutputString() noexcept(false);
    KXRuntimeOutputString(const KXRuntimeOutputString&) = delete;
    KXRuntimeOutputString& operator=(const KXRuntimeOutputString&) = delete;
    [[noreturn]] void onCatchedException(UtlException& exception);
    /// Ends the generation, gives the former output back, sets the target and
    /// answers the text.
    std::string getResult();

private:
    std::unique_ptr<KXRuntimeRedirection> redirection_;
};

// --- compiled grammars ---
// The state of a parse run by a grammar translated to C++ or driven from Java,
// and the guards that switch one of its settings for a block of generated code.

class KXBNFRuntimeIgnore;
class KXBNFRuntimeTransformationMode;
class UtlTextStream;
struct UtlTextStreamBounds;

/// One area in pre-order; `size` counts the areas of its subtree and `end`
/// stays -1 until the clause succeeds.
struct KXBNFRuntimeMatchingArea {
    const char* clauseSignature;
    int begin;
    int end;
    int size;
};

class KXBNFRuntimeEnvironment {
public:
    KXBNFRuntimeEnvironment(EXECUTE_CLAUSE* ignoreClause, int ignoreMode, bool implicitCopy)
        : ignoreClause_(ignoreClause), ignoreMode_(ignoreMode), implicitCopy_(implicitCopy) {}
    KXBNFRuntimeEnvironment(const KXBNFRuntimeEnvironment&) = delete;
    KXBNFRuntimeEnvironment& operator=(const KXBNFRuntimeEnvironment&) = delete;

    /// The function of `#implicitCopy(f)`: each copied piece is written as
    /// its answer. Null writes the bytes as they are.
    typedef std::string (*CopyFunction)(const std::string& piece);
    void setCopyFunction(CopyFunction function) { copyFunction_ = function; }

    bool implicitCopy() const { return implicitCopy_; }
    int getIgnoreMode() const { return ignoreMode_; }
    EXECUTE_CLAUSE* getIgnoreClause() const { return ignoreClause_; }
    void addClauseSignature(const std::string& signature) { clauseSignatures_.push_back(signature); }
    const std::list<std::string>& getClauseSignatures() const { return clauseSignatures_; }

    void pushIgnoreMode(KXBNFRuntimeIgnore& saved, int mode, EXECUTE_CLAUSE* clause);
    void popIgnoreMode(KXBNFRuntimeIgnore& saved);
    void pushImplicitCopy(KXBNFRuntimeTransformationMode& saved, bool implicitCopy,
                          CopyFunction copyFunction = nullptr);
    void popImplicitCopy(KXBNFRuntimeTransformationMode& saved);

    /// Writes copied bytes at the output location of the current output,
    /// through the copy function when one is set.
    void writeBinaryData(const char* data, int length);
    void writeBinaryData(char c) { writeBinaryData(&c, 1); }

    /// Skips ignorable text by the environment's mode, copying it in
    /// implicit-copy mode; the output location from before the copy, else -1.
    int skipEmptyChars() {
        // Modes 0 and 1 skip nothing: without a copy there is nothing to do.
        return implicitCopy_ || ignoreMode_ > 1 ? skipAndCopy() : -1;
    }
    /// Where a jump to a plain literal may go without trying it at each
    /// byte: the first place from the input location on where `text` begins,
    /// else the end. The input moves there, copying what it passes when
    /// `copy`; in an ignore mode that skips text, under a copy function or
    /// while a debugger or profiler watches, nothing moves. Answers the
    /// input location.
    int leapTo(const char* text, int length, bool copy);
    /// Whether a rule called now cannot begin: the next byte, after the skip
    /// when `skips`, is known and outside `firstBytes` (a 256-bit set). Not
    /// known in implicit-copy mode, under an ignore clause or a copy function,
    /// while a debugger or profiler watches, at the end of the bytes at hand
    /// of an input that may grow, or when the `calls` that the attempt nests
    /// would go past the depth limit.
    bool cannotBegin(const unsigned char* firstBytes, bool skips, int calls = 1);
    /// For `[a | b | #readChar]*`: reads, and copies in implicit-copy mode,
    /// the run of bytes of `bytes` (a 256-bit set) at the input location,
    /// which only the final `#readChar` could have read one by one; answers
    /// whether there was one. Nothing is read in a mode that skips text,
    /// under a copy function, while a debugger or profiler watches, or when
    /// the `calls` that the other branches nest would go past the depth limit.
    bool readRun(const unsigned char* bytes, int calls = 0);

    // --- matching areas ---
    /// Starts recording: from now on each validator opens an area.
    void activateMatchingAreas();
    bool areMatchingAreasActive() const { return areasActive_; }
    const std::vector<KXBNFRuntimeMatchingArea>& getMatchingAreas() const { return areas_; }
    /// Stores the recorded areas under node ("rules" and "areas").
    void storeMatchingAreas(DtaScriptVariable& node) const;

private:
    friend class KXBNFRuntimeClauseMatchingAreaValidator;
    int skipAndCopy();
    bool canTestBytesDirectly() const;

    EXECUTE_CLAUSE* ignoreClause_;
    int ignoreMode_;
    bool implicitCopy_;
    CopyFunction copyFunction_ = nullptr;
    std::list<std::string> clauseSignatures_;
    bool areasActive_ = false;
    std::vector<KXBNFRuntimeMatchingArea> areas_;
    /// The area being recorded; -1 for the root.
    int currentArea_ = -1;
};

class KXBNFRuntimeIgnore {
public:
    KXBNFRuntimeIgnore(KXBNFRuntimeEnvironment& environment, int mode, EXECUTE_CLAUSE* clause)
        : environment_(&environment) {
        environment.pushIgnoreMode(*this, mode, clause);
    }
    ~KXBNFRuntimeIgnore() { environment_->popIgnoreMode(*this); }
    KXBNFRuntimeIgnore(const KXBNFRuntimeIgnore&) = delete;
    KXBNFRuntimeIgnore& operator=(const KXBNFRuntimeIgnore&) = delete;

private:
    friend class KXBNFRuntimeEnvironment;
    KXBNFRuntimeEnvironment* environment_;
    EXECUTE_CLAUSE* savedClause_ = nullptr;
    int savedMode_ = 0;
};

class KXBNFRuntimeTransformationMode {
public:
    /// A scope sets the copy function too: none when it names none.
    KXBNFRuntimeTransformationMode(KXBNFRuntimeEnvironment& environment, bool implicitCopy,
                                   KXBNFRuntimeEnvironment::CopyFunction copyFunction = nullptr)
        : environment_(&environment) {
        environment.pushImplicitCopy(*this, implicitCopy, copyFunction);
    }
    ~KXBNFRuntimeTransformationMode() { environment_->popImplicitCopy(*this); }
    KXBNFRuntimeTransformationMode(const KXBNFRuntimeTransformationMode&) = delete;
    KXBNFRuntimeTransformationMode& operator=(const KXBNFRuntimeTransformationMode&) = delete;

private:
    friend class KXBNFRuntimeEnvironment;
    KXBNFRuntimeEnvironment* environment_;
    bool savedImplicitCopy_ = false;
    KXBNFRuntimeEnvironment::CopyFunction savedCopyFunction_ = nullptr;
};

/// Hides the current input behind a location for the lifetime of a block;
/// a location outside the content changes nothing.
class KXBNFRuntimeResizeInput {
public:
    explicit KXBNFRuntimeResizeInput(int location);
    ~KXBNFRuntimeResizeInput();
    KXBNFRuntimeResizeInput(const KXBNFRuntimeResizeInput&) = delete;
    KXBNFRuntimeResizeInput& operator=(const KXBNFRuntimeResizeInput&) = delete;

private:
    UtlTextStream* input_;
    std::unique_ptr<UtlTextStreamBounds> bounds_;
};

/// `#parsedFile(file)` or `#parsedString(text)` in a compiled rule: while it
/// lives the elements after it read that input, and the outer one comes back
/// on every way out. An error raised meanwhile goes on through `rethrow`,
/// which gives it the place in that input, as the interpreter does.
class KXBNFRuntimeParsedInput {
public:
    KXBNFRuntimeParsedInput(const std::string& input, bool isFile);
    ~KXBNFRuntimeParsedInput();
    KXBNFRuntimeParsedInput(const KXBNFRuntimeParsedInput&) = delete;
    KXBNFRuntimeParsedInput& operator=(const KXBNFRuntimeParsedInput&) = delete;

    [[noreturn]] void rethrow(const class UtlException& exception) const;

private:
    std::unique_ptr<class KXInputFileScope> file_;
    std::unique_ptr<class KXInputStringScope> text_;
};

/// The node that `#pushItem` (a new item of the array) or `#insert` (the
/// variable itself) makes for the elements after it. Both nodes are pinned
/// while the elements run, since they may delete them.
class KXBNFRuntimeNodeScope {
public:
    /// `created`: the variable did not exist before `node` was inserted for it.
    KXBNFRuntimeNodeScope(DtaScriptVariable* node, bool created, bool pushItem);
    ~KXBNFRuntimeNodeScope();
    KXBNFRuntimeNodeScope(const KXBNFRuntimeNodeScope&) = delete;
    KXBNFRuntimeNodeScope& operator=(const KXBNFRuntimeNodeScope&) = delete;

    /// False when the variable designates no node.
    bool hasNode() const { return node_ != nullptr; }
    /// The elements failed: what was made for them goes, unless they took it
    /// out of the tree themselves.
    void takeBack();

private:
    DtaScriptVariable* node_;
    DtaScriptVariable* made_ = nullptr;
    DtaScriptVariable* item_ = nullptr;
};

/// The local variables of one execution of a compiled clause, in a frame
/// named "##stack## clause" made on first use.
class KXBNFClauseScope {
public:
    KXBNFClauseScope() = default;
    ~KXBNFClauseScope();
    KXBNFClauseScope(const KXBNFClauseScope&) = delete;
    KXBNFClauseScope& operator=(const KXBNFClauseScope&) = delete;

    /// A local of that name, else the attribute of the current "this" node;
    /// null when neither exists.
    DtaScriptVariable* getNode(const std::string& name);
    /// As `getNode`, but a name found nowhere becomes a new local.
    DtaScriptVariable* getOrCreateLocalNode(const std::string& name);

private:
    std::unique_ptr<DtaScriptVariable> scope_;
};

/// Records the area of one execution of a compiled clause; inactive when the
/// environment records no areas.
class KXBNFRuntimeClauseMatchingAreaValidator {
public:
    KXBNFRuntimeClauseMatchingAreaValidator(const char* clauseSignature,
                                            KXBNFRuntimeEnvironment* environment);
    ~KXBNFRuntimeClauseMatchingAreaValidator();
    KXBNFRuntimeClauseMatchingAreaValidator(const KXBNFRuntimeClauseMatchingAreaValidator&) = delete;
    KXBNFRuntimeClauseMatchingAreaValidator&
    operator=(const KXBNFRuntimeClauseMatchingAreaValidator&) = delete;

    /// The clause succeeded: its area ends at the input location.
    void validate();
    /// Drops the children of the area that end after location.
    void purgeChildsAfterPosition(int location);

private:
    KXBNFRuntimeEnvironment* environment_;
    int parent_ = -1;
    int index_ = -1;
};

/// Case-insensitive comparison of ASCII letters, as translated grammars use it.
int stricmp(const char* left, const char* right);

} // namespace Quarnefold

#endif
