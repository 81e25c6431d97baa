package org.quarnefold.jni;

/**
 * The predefined procedures and functions of the script language, for Java
 * code. Those that read input or write output act on the input and output of
 * the parse or generation in progress, so they are meant for the body of an
 * {@link EXECUTE_FUNCTION} that the library runs. Values that a script passes
 * by reference travel as the value of a {@link ParseTree} node. Failures raise
 * {@link org.quarnefold.Exception}. Its name clashes with {@code java.lang.Runtime}:
 * import it by its full name.
 */
public final class Runtime {
    static {
        NativeLibrary.load();
    }

    private Runtime() {}

    /**
     * Runs a command line of the interpreter; a failed run is printed, not raised.
     *
     * @param arguments the command line; element 0 stands for the program name
     * @param compiledScript the leader script, or null
     * @return the code given to {@code exit}, -1 for a failed run, else 0
     */
    public static native int entryPoint(String[] arguments, EXECUTE_FUNCTION compiledScript);

    /**
     * Runs a Java object in place of the script file of that key.
     *
     * @param key the script file's name, cut at its first '.'
     * @param script the object to run
     */
    public static native void registerScript(String key, EXECUTE_FUNCTION script);

    /**
     * Runs a compiled parser on a file with a tree as the current "this" node.
     *
     * @param parser the parser
     * @param tree the current "this" node of the parse
     * @param inputFile the file to parse
     */
    public static native void parseAsBNF(EXECUTE_FUNCTION parser, ParseTree tree, String inputFile);

    /** @return the current "this" node */
    public static native ParseTree getThisTree();

    /**
     * Raises the error of a BNF token that does not match the input.
     *
     * @param token the token
     */
    public static native void throwBNFExecutionError(String token);

    /**
     * The predefined function {@code endl}.
     *
     * @return the resulting text
     */
    public static native String endl();

    /**
     * The predefined function {@code getCommentBegin}.
     *
     * @return the resulting text
     */
    public static native String getCommentBegin();

    /**
     * The predefined function {@code getCommentEnd}.
     *
     * @return the resulting text
     */
    public static native String getCommentEnd();

    /**
     * The predefined function {@code getCurrentDirectory}.
     *
     * @return the resulting text
     */
    public static native String getCurrentDirectory();

    /**
     * The predefined function {@code getGenerationHeader}.
     *
     * @return the resulting text
     */
    public static native String getGenerationHeader();

    /**
     * The predefined function {@code getIncludePath}.
     *
     * @return the resulting text
     */
    public static native String getIncludePath();

    /**
     * The predefined function {@code getInputFilename}.
     *
     * @return the resulting text
     */
    public static native String getInputFilename();

    /**
     * The predefined function {@code getMarkupKey}.
     *
     * @return the resulting text
     */
    public static native String getMarkupKey();

    /**
     * The predefined function {@code getMarkupValue}.
     *
     * @return the resulting text
     */
    public static native String getMarkupValue();

    /**
     * The predefined function {@code getNow}.
     *
     * @return the resulting text
     */
    public static native String getNow();

    /**
     * The predefined function {@code getOutputFilename}.
     *
     * @return the resulting text
     */
    public static native String getOutputFilename();

    /**
     * The predefined function {@code getTextMode}.
     *
     * @return the resulting text
     */
    public static native String getTextMode();

    /**
     * The predefined function {@code getVersion}.
     *
     * @return the resulting text
     */
    public static native String getVersion();

    /**
     * The predefined function {@code getWorkingPath}.
     *
     * @return the resulting text
     */
    public static native String getWorkingPath();

    /**
     * The predefined function {@code getWriteMode}.
     *
     * @return the resulting text
     */
    public static native String getWriteMode();

    /**
     * The predefined function {@code peekChar}.
     *
     * @return the resulting text
     */
    public static native String peekChar();

    /**
     * The predefined function {@code readByte}.
     *
     * @return the resulting text
     */
    public static native String readByte();

    /**
     * The predefined function {@code readCChar}.
     *
     * @return the resulting text
     */
    public static native String readCChar();

    /**
     * The predefined function {@code readChar}.
     *
     * @return the resulting text
     */
    public static native String readChar();

    /**
     * The predefined function {@code readIdentifier}.
     *
     * @return the resulting text
     */
    public static native String readIdentifier();

    /**
     * The predefined function {@code readWord}.
     *
     * @return the resulting text
     */
    public static native String readWord();

    /**
     * The predefined function {@code UUID}.
     *
     * @return the resulting text
     */
    public static native String UUID();

    /**
     * The predefined function {@code skipBlanks}.
     *
     * @return the answer
     */
    public static native boolean skipBlanks();

    /**
     * The predefined function {@code skipEmptyCpp}.
     *
     * @return the answer
     */
    public static native boolean skipEmptyCpp();

    /**
     * The predefined function {@code skipEmptyCppExceptDoxygen}.
     *
     * @return the answer
     */
    public static native boolean skipEmptyCppExceptDoxygen();

    /**
     * The predefined function {@code skipEmptyHTML}.
     *
     * @return the answer
     */
    public static native boolean skipEmptyHTML();

    /**
     * The predefined function {@code skipEmptyLaTeX}.
     *
     * @return the answer
     */
    public static native boolean skipEmptyLaTeX();

    /**
     * The predefined function {@code skipSpaces}.
     *
     * @return the answer
     */
    public static native boolean skipSpaces();

    /**
     * The predefined function {@code getLastDelay}.
     *
     * @return the resulting number
     */
    public static native double getLastDelay();

    /**
     * The predefined function {@code countInputCols}.
     *
     * @return the resulting integer
     */
    public static native int countInputCols();

    /**
     * The predefined function {@code countInputLines}.
     *
     * @return the resulting integer
     */
    public static native int countInputLines();

    /**
     * The predefined function {@code countOutputCols}.
     *
     * @return the resulting integer
     */
    public static native int countOutputCols();

    /**
     * The predefined function {@code countOutputLines}.
     *
     * @return the resulting integer
     */
    public static native int countOutputLines();

    /**
     * The predefined function {@code getInputLocation}.
     *
     * @return the resulting integer
     */
    public static native int getInputLocation();

    /**
     * The predefined function {@code getOutputLocation}.
     *
     * @return the resulting integer
     */
    public static native int getOutputLocation();

    /**
     * The predefined function {@code randomInteger}.
     *
     * @return the resulting integer
     */
    public static native int randomInteger();

    /**
     * The predefined function {@code readCharAsInt}.
     *
     * @return the resulting integer
     */
    public static native int readCharAsInt();

    /**
     * The predefined procedure {@code goBack}.
     */
    public static native void goBack();

    /**
     * The predefined procedure {@code traceEngine}.
     */
    public static native void traceEngine();

    /**
     * The predefined function {@code existVariable}.
     *
     * @param node a node, or null
     * @return the answer
     */
    public static native boolean existVariable(ParseTree node);

    /**
     * The predefined function {@code isEmpty}.
     *
     * @param node a node, or null
     * @return the answer
     */
    public static native boolean isEmpty(ParseTree node);

    /**
     * The predefined function {@code getArraySize}.
     *
     * @param node a node, or null
     * @return the resulting integer
     */
    public static native int getArraySize(ParseTree node);

    /**
     * The predefined function {@code getProtectedAreaKeys}.
     *
     * @param list a node, or null
     * @return the resulting integer
     */
    public static native int getProtectedAreaKeys(ParseTree list);

    /**
     * The predefined function {@code remainingProtectedAreas}.
     *
     * @param list a node, or null
     * @return the resulting integer
     */
    public static native int remainingProtectedAreas(ParseTree list);

    /**
     * The predefined procedure {@code allFloatingLocations}.
     *
     * @param list a node, or null
     */
    public static native void allFloatingLocations(ParseTree list);

    /**
     * The predefined procedure {@code clearVariable}.
     *
     * @param node a node, or null
     */
    public static native void clearVariable(ParseTree node);

    /**
     * The predefined procedure {@code environTable}.
     *
     * @param table a node, or null
     */
    public static native void environTable(ParseTree table);

    /**
     * The predefined procedure {@code invertArray}.
     *
     * @param node a node, or null
     */
    public static native void invertArray(ParseTree node);

    /**
     * The predefined procedure {@code listAllGeneratedFiles}.
     *
     * @param list a node, or null
     */
    public static native void listAllGeneratedFiles(ParseTree list);

    /**
     * The predefined procedure {@code removeAllElements}.
     *
     * @param node a node, or null
     */
    public static native void removeAllElements(ParseTree node);

    /**
     * The predefined procedure {@code removeFirstElement}.
     *
     * @param node a node, or null
     */
    public static native void removeFirstElement(ParseTree node);

    /**
     * The predefined procedure {@code removeLastElement}.
     *
     * @param node a node, or null
     */
    public static native void removeLastElement(ParseTree node);

    /**
     * The predefined procedure {@code removeVariable}.
     *
     * @param node a node, or null
     */
    public static native void removeVariable(ParseTree node);

    /**
     * The predefined procedure {@code sortArray}.
     *
     * @param node a node, or null
     */
    public static native void sortArray(ParseTree node);

    /**
     * The predefined function {@code readAdaString}.
     *
     * @param text the node whose value is read and written
     * @return the answer
     */
    public static native boolean readAdaString(ParseTree text);

    /**
     * The predefined function {@code readLine}.
     *
     * @param line the node whose value is read and written
     * @return the answer
     */
    public static native boolean readLine(ParseTree line);

    /**
     * The predefined function {@code readNumber}.
     *
     * @param number the node whose value is read and written
     * @return the answer
     */
    public static native boolean readNumber(ParseTree number);

    /**
     * The predefined function {@code readPythonString}.
     *
     * @param text the node whose value is read and written
     * @return the answer
     */
    public static native boolean readPythonString(ParseTree text);

    /**
     * The predefined function {@code readString}.
     *
     * @param text the node whose value is read and written
     * @return the answer
     */
    public static native boolean readString(ParseTree text);

    /**
     * The predefined function {@code decrement}.
     *
     * @param value the node whose value is read and written
     * @return the resulting number
     */
    public static native double decrement(ParseTree value);

    /**
     * The predefined function {@code increment}.
     *
     * @param value the node whose value is read and written
     * @return the resulting number
     */
    public static native double increment(ParseTree value);

    /**
     * The predefined function {@code trim}.
     *
     * @param text the node whose value is read and written
     * @return the resulting integer
     */
    public static native int trim(ParseTree text);

    /**
     * The predefined function {@code trimLeft}.
     *
     * @param text the node whose value is read and written
     * @return the resulting integer
     */
    public static native int trimLeft(ParseTree text);

    /**
     * The predefined function {@code trimRight}.
     *
     * @param text the node whose value is read and written
     * @return the resulting integer
     */
    public static native int trimRight(ParseTree text);

    /**
     * The predefined function {@code byteToChar}.
     *
     * @param hexByte a text
     * @return the resulting text
     */
    public static native String byteToChar(String hexByte);

    /**
     * The predefined function {@code canonizePath}.
     *
     * @param path a text
     * @return the resulting text
     */
    public static native String canonizePath(String path);

    /**
     * The predefined function {@code charToByte}.
     *
     * @param character a text
     * @return the resulting text
     */
    public static native String charToByte(String character);

    /**
     * The predefined function {@code composeAdaLikeString}.
     *
     * @param text a text
     * @return the resulting text
     */
    public static native String composeAdaLikeString(String text);

    /**
     * The predefined function {@code composeCLikeString}.
     *
     * @param text a text
     * @return the resulting text
     */
    public static native String composeCLikeString(String text);

    /**
     * The predefined function {@code composeHTMLLikeString}.
     *
     * @param text a text
     * @return the resulting text
     */
    public static native String composeHTMLLikeString(String text);

    /**
     * The predefined function {@code composeSQLLikeString}.
     *
     * @param text a text
     * @return the resulting text
     */
    public static native String composeSQLLikeString(String text);

    /**
     * The predefined function {@code computeMD5}.
     *
     * @param text a text
     * @return the resulting text
     */
    public static native String computeMD5(String text);

    /**
     * The predefined function {@code createVirtualTemporaryFile}.
     *
     * @param content a text
     * @return the resulting text
     */
    public static native String createVirtualTemporaryFile(String content);

    /**
     * The predefined function {@code decodeURL}.
     *
     * @param text a text
     * @return the resulting text
     */
    public static native String decodeURL(String text);

    /**
     * The predefined function {@code encodeURL}.
     *
     * @param text a text
     * @return the resulting text
     */
    public static native String encodeURL(String text);

    /**
     * The predefined function {@code fileCreation}.
     *
     * @param file a text
     * @return the resulting text
     */
    public static native String fileCreation(String file);

    /**
     * The predefined function {@code fileLastAccess}.
     *
     * @param file a text
     * @return the resulting text
     */
    public static native String fileLastAccess(String file);

    /**
     * The predefined function {@code fileLastModification}.
     *
     * @param file a text
     * @return the resulting text
     */
    public static native String fileLastModification(String file);

    /**
     * The predefined function {@code fileMode}.
     *
     * @param file a text
     * @return the resulting text
     */
    public static native String fileMode(String file);

    /**
     * The predefined function {@code getEnv}.
     *
     * @param name a text
     * @return the resulting text
     */
    public static native String getEnv(String name);

    /**
     * The predefined function {@code getProperty}.
     *
     * @param name a text
     * @return the resulting text
     */
    public static native String getProperty(String name);

    /**
     * The predefined function {@code getProtectedArea}.
     *
     * @param name a text
     * @return the resulting text
     */
    public static native String getProtectedArea(String name);

    /**
     * The predefined function {@code getShortFilename}.
     *
     * @param path a text
     * @return the resulting text
     */
    public static native String getShortFilename(String path);

    /**
     * The predefined function {@code hostToNetworkLong}.
     *
     * @param hexBytes a text
     * @return the resulting text
     */
    public static native String hostToNetworkLong(String hexBytes);

    /**
     * The predefined function {@code hostToNetworkShort}.
     *
     * @param hexBytes a text
     * @return the resulting text
     */
    public static native String hostToNetworkShort(String hexBytes);

    /**
     * The predefined function {@code loadVirtualFile}.
     *
     * @param handle a text
     * @return the resulting text
     */
    public static native String loadVirtualFile(String handle);

    /**
     * The predefined function {@code networkLongToHost}.
     *
     * @param hexBytes a text
     * @return the resulting text
     */
    public static native String networkLongToHost(String hexBytes);

    /**
     * The predefined function {@code networkShortToHost}.
     *
     * @param hexBytes a text
     * @return the resulting text
     */
    public static native String networkShortToHost(String hexBytes);

    /**
     * The predefined function {@code pathFromPackage}.
     *
     * @param value a text
     * @return the resulting text
     */
    public static native String pathFromPackage(String value);

    /**
     * The predefined function {@code readUptoJustOneChar}.
     *
     * @param characterSet a text
     * @return the resulting text
     */
    public static native String readUptoJustOneChar(String characterSet);

    /**
     * The predefined function {@code resolveFilePath}.
     *
     * @param file a text
     * @return the resulting text
     */
    public static native String resolveFilePath(String file);

    /**
     * The predefined function {@code system}.
     *
     * @param command a text
     * @return the resulting text
     */
    public static native String system(String command);

    /**
     * The predefined function {@code toLowerString}.
     *
     * @param text a text
     * @return the resulting text
     */
    public static native String toLowerString(String text);

    /**
     * The predefined function {@code toUpperString}.
     *
     * @param text a text
     * @return the resulting text
     */
    public static native String toUpperString(String text);

    /**
     * The predefined function {@code changeDirectory}.
     *
     * @param path a text
     * @return the answer
     */
    public static native boolean changeDirectory(String path);

    /**
     * The predefined function {@code createDirectory}.
     *
     * @param path a text
     * @return the answer
     */
    public static native boolean createDirectory(String path);

    /**
     * The predefined function {@code deleteFile}.
     *
     * @param file a text
     * @return the answer
     */
    public static native boolean deleteFile(String file);

    /**
     * The predefined function {@code deleteVirtualFile}.
     *
     * @param handle a text
     * @return the answer
     */
    public static native boolean deleteVirtualFile(String handle);

    /**
     * The predefined function {@code equalLastWrittenChars}.
     *
     * @param text a text
     * @return the answer
     */
    public static native boolean equalLastWrittenChars(String text);

    /**
     * The predefined function {@code existDirectory}.
     *
     * @param path a text
     * @return the answer
     */
    public static native boolean existDirectory(String path);

    /**
     * The predefined function {@code existEnv}.
     *
     * @param name a text
     * @return the answer
     */
    public static native boolean existEnv(String name);

    /**
     * The predefined function {@code existFile}.
     *
     * @param file a text
     * @return the answer
     */
    public static native boolean existFile(String file);

    /**
     * The predefined function {@code existVirtualFile}.
     *
     * @param handle a text
     * @return the answer
     */
    public static native boolean existVirtualFile(String handle);

    /**
     * The predefined function {@code indentText}.
     *
     * @param mode a text
     * @return the answer
     */
    public static native boolean indentText(String mode);

    /**
     * The predefined function {@code isIdentifier}.
     *
     * @param text a text
     * @return the answer
     */
    public static native boolean isIdentifier(String text);

    /**
     * The predefined function {@code isNumeric}.
     *
     * @param text a text
     * @return the answer
     */
    public static native boolean isNumeric(String text);

    /**
     * The predefined function {@code lookAhead}.
     *
     * @param text a text
     * @return the answer
     */
    public static native boolean lookAhead(String text);

    /**
     * The predefined function {@code newFloatingLocation}.
     *
     * @param name a text
     * @return the answer
     */
    public static native boolean newFloatingLocation(String name);

    /**
     * The predefined function {@code readIfEqualTo}.
     *
     * @param text a text
     * @return the answer
     */
    public static native boolean readIfEqualTo(String text);

    /**
     * The predefined function {@code readIfEqualToIdentifier}.
     *
     * @param identifier a text
     * @return the answer
     */
    public static native boolean readIfEqualToIdentifier(String identifier);

    /**
     * The predefined function {@code readIfEqualToIgnoreCase}.
     *
     * @param text a text
     * @return the answer
     */
    public static native boolean readIfEqualToIgnoreCase(String text);

    /**
     * The predefined function {@code readNextText}.
     *
     * @param text a text
     * @return the answer
     */
    public static native boolean readNextText(String text);

    /**
     * The predefined function {@code removeDirectory}.
     *
     * @param path a text
     * @return the answer
     */
    public static native boolean removeDirectory(String path);

    /**
     * The predefined function {@code removeGenerationTagsHandler}.
     *
     * @param key a text
     * @return the answer
     */
    public static native boolean removeGenerationTagsHandler(String key);

    /**
     * The predefined function {@code removeProtectedArea}.
     *
     * @param name a text
     * @return the answer
     */
    public static native boolean removeProtectedArea(String name);

    /**
     * The predefined function {@code selectGenerationTagsHandler}.
     *
     * @param key a text
     * @return the answer
     */
    public static native boolean selectGenerationTagsHandler(String key);

    /**
     * The predefined function {@code charToInt}.
     *
     * @param character a text
     * @return the resulting integer
     */
    public static native int charToInt(String character);

    /**
     * The predefined function {@code fileLines}.
     *
     * @param file a text
     * @return the resulting integer
     */
    public static native int fileLines(String file);

    /**
     * The predefined function {@code fileSize}.
     *
     * @param file a text
     * @return the resulting integer
     */
    public static native int fileSize(String file);

    /**
     * The predefined function {@code getFloatingLocation}.
     *
     * @param name a text
     * @return the resulting integer
     */
    public static native int getFloatingLocation(String name);

    /**
     * The predefined function {@code hexaToDecimal}.
     *
     * @param text a text
     * @return the resulting integer
     */
    public static native int hexaToDecimal(String text);

    /**
     * The predefined function {@code lengthString}.
     *
     * @param text a text
     * @return the resulting integer
     */
    public static native int lengthString(String text);

    /**
     * The predefined function {@code octalToDecimal}.
     *
     * @param text a text
     * @return the resulting integer
     */
    public static native int octalToDecimal(String text);

    /**
     * The predefined function {@code removeFloatingLocation}.
     *
     * @param name a text
     * @return the resulting integer
     */
    public static native int removeFloatingLocation(String name);

    /**
     * The predefined function {@code bytesToLong}.
     *
     * @param hexBytes a text
     * @return the resulting unsigned 32-bit integer
     */
    public static native long bytesToLong(String hexBytes);

    /**
     * The predefined function {@code bytesToShort}.
     *
     * @param hexBytes a text
     * @return the resulting unsigned 16-bit integer
     */
    public static native short bytesToShort(String hexBytes);

    /**
     * The predefined procedure {@code extendExecutedScript}.
     *
     * @param text a text
     */
    public static native void extendExecutedScript(String text);

    /**
     * The predefined procedure {@code openLogFile}.
     *
     * @param file a text
     */
    public static native void openLogFile(String file);

    /**
     * The predefined procedure {@code saveProjectTypes}.
     *
     * @param text a text
     */
    public static native void saveProjectTypes(String text);

    /**
     * The predefined procedure {@code setCommentBegin}.
     *
     * @param text a text
     */
    public static native void setCommentBegin(String text);

    /**
     * The predefined procedure {@code setCommentEnd}.
     *
     * @param text a text
     */
    public static native void setCommentEnd(String text);

    /**
     * The predefined procedure {@code setGenerationHeader}.
     *
     * @param text a text
     */
    public static native void setGenerationHeader(String text);

    /**
     * The predefined procedure {@code setIncludePath}.
     *
     * @param paths a text
     */
    public static native void setIncludePath(String paths);

    /**
     * The predefined procedure {@code setNow}.
     *
     * @param now a text
     */
    public static native void setNow(String now);

    /**
     * The predefined procedure {@code setProtectedArea}.
     *
     * @param name a text
     */
    public static native void setProtectedArea(String name);

    /**
     * The predefined procedure {@code setTextMode}.
     *
     * @param mode a text
     */
    public static native void setTextMode(String mode);

    /**
     * The predefined procedure {@code setVersion}.
     *
     * @param version a text
     */
    public static native void setVersion(String version);

    /**
     * The predefined procedure {@code setWorkingPath}.
     *
     * @param path a text
     */
    public static native void setWorkingPath(String path);

    /**
     * The predefined procedure {@code setWriteMode}.
     *
     * @param mode a text
     */
    public static native void setWriteMode(String mode);

    /**
     * The predefined procedure {@code traceLine}.
     *
     * @param text a text
     */
    public static native void traceLine(String text);

    /**
     * The predefined procedure {@code traceText}.
     *
     * @param text a text
     */
    public static native void traceText(String text);

    /**
     * The predefined procedure {@code writeBytes}.
     *
     * @param hexText a text
     */
    public static native void writeBytes(String hexText);

    /**
     * The predefined procedure {@code writeText}.
     *
     * @param text a text
     */
    public static native void writeText(String text);

    /**
     * The predefined procedure {@code writeTextOnce}.
     *
     * @param text a text
     */
    public static native void writeTextOnce(String text);

    /**
     * The predefined function {@code inputKey}.
     *
     * @param echo a flag
     * @return the resulting text
     */
    public static native String inputKey(boolean echo);

    /**
     * The predefined function {@code isNegative}.
     *
     * @param value a number
     * @return the answer
     */
    public static native boolean isNegative(double value);

    /**
     * The predefined function {@code isPositive}.
     *
     * @param value a number
     * @return the answer
     */
    public static native boolean isPositive(double value);

    /**
     * The predefined function {@code exp}.
     *
     * @param value a number
     * @return the resulting number
     */
    public static native double exp(double value);

    /**
     * The predefined function {@code log}.
     *
     * @param value a number
     * @return the resulting number
     */
    public static native double log(double value);

    /**
     * The predefined function {@code sqrt}.
     *
     * @param value a number
     * @return the resulting number
     */
    public static native double sqrt(double value);

    /**
     * The predefined function {@code ceil}.
     *
     * @param value a number
     * @return the resulting integer
     */
    public static native int ceil(double value);

    /**
     * The predefined function {@code floor}.
     *
     * @param value a number
     * @return the resulting integer
     */
    public static native int floor(double value);

    /**
     * The predefined function {@code getLastReadChars}.
     *
     * @param length an integer
     * @return the resulting text
     */
    public static native String getLastReadChars(int length);

    /**
     * The predefined function {@code getLastWrittenChars}.
     *
     * @param length an integer
     * @return the resulting text
     */
    public static native String getLastWrittenChars(int length);

    /**
     * The predefined function {@code readBytes}.
     *
     * @param count an integer
     * @return the resulting text
     */
    public static native String readBytes(int count);

    /**
     * The predefined function {@code readChars}.
     *
     * @param count an integer
     * @return the resulting text
     */
    public static native String readChars(int count);

    /**
     * The predefined function {@code decrementIndentLevel}.
     *
     * @param level an integer
     * @return the answer
     */
    public static native boolean decrementIndentLevel(int level);

    /**
     * The predefined function {@code flushOutputToSocket}.
     *
     * @param socket an integer
     * @return the answer
     */
    public static native boolean flushOutputToSocket(int socket);

    /**
     * The predefined function {@code acceptSocket}.
     *
     * @param serverSocket an integer
     * @return the resulting integer
     */
    public static native int acceptSocket(int serverSocket);

    /**
     * The predefined procedure {@code attachInputToSocket}.
     *
     * @param socket an integer
     */
    public static native void attachInputToSocket(int socket);

    /**
     * The predefined procedure {@code attachOutputToSocket}.
     *
     * @param socket an integer
     */
    public static native void attachOutputToSocket(int socket);

    /**
     * The predefined procedure {@code closeSocket}.
     *
     * @param socket an integer
     */
    public static native void closeSocket(int socket);

    /**
     * The predefined procedure {@code detachInputFromSocket}.
     *
     * @param socket an integer
     */
    public static native void detachInputFromSocket(int socket);

    /**
     * The predefined procedure {@code detachOutputFromSocket}.
     *
     * @param socket an integer
     */
    public static native void detachOutputFromSocket(int socket);

    /**
     * The predefined procedure {@code incrementIndentLevel}.
     *
     * @param level an integer
     */
    public static native void incrementIndentLevel(int level);

    /**
     * The predefined procedure {@code randomSeed}.
     *
     * @param seed an integer
     */
    public static native void randomSeed(int seed);

    /**
     * The predefined procedure {@code resizeOutputStream}.
     *
     * @param size an integer
     */
    public static native void resizeOutputStream(int size);

    /**
     * The predefined procedure {@code setInputLocation}.
     *
     * @param location an integer
     */
    public static native void setInputLocation(int location);

    /**
     * The predefined procedure {@code setOutputLocation}.
     *
     * @param location an integer
     */
    public static native void setOutputLocation(int location);

    /**
     * The predefined procedure {@code sleep}.
     *
     * @param milliseconds an integer
     */
    public static native void sleep(int milliseconds);

    /**
     * The predefined function {@code longToBytes}.
     *
     * @param value an unsigned 32-bit integer
     * @return the resulting text
     */
    public static native String longToBytes(long value);

    /**
     * The predefined function {@code shortToBytes}.
     *
     * @param value an unsigned 16-bit integer
     * @return the resulting text
     */
    public static native String shortToBytes(short value);

    /**
     * The predefined function {@code createIterator}.
     *
     * @param iterator a node, or null
     * @param list a node, or null
     * @return the answer
     */
    public static native boolean createIterator(ParseTree iterator, ParseTree list);

    /**
     * The predefined function {@code createReverseIterator}.
     *
     * @param iterator a node, or null
     * @param list a node, or null
     * @return the answer
     */
    public static native boolean createReverseIterator(ParseTree iterator, ParseTree list);

    /**
     * The predefined function {@code duplicateIterator}.
     *
     * @param source a node, or null
     * @param target a node, or null
     * @return the answer
     */
    public static native boolean duplicateIterator(ParseTree source, ParseTree target);

    /**
     * The predefined function {@code equalTrees}.
     *
     * @param first a node, or null
     * @param second a node, or null
     * @return the answer
     */
    public static native boolean equalTrees(ParseTree first, ParseTree second);

    /**
     * The predefined function {@code getVariableAttributes}.
     *
     * @param node a node, or null
     * @param list a node, or null
     * @return the resulting integer
     */
    public static native int getVariableAttributes(ParseTree node, ParseTree list);

    /**
     * The predefined function {@code executeStringQuiet}.
     *
     * @param node a node, or null
     * @param text a text
     * @return the resulting text
     */
    public static native String executeStringQuiet(ParseTree node, String text);

    /**
     * The predefined function {@code joinStrings}.
     *
     * @param node a node, or null
     * @param separator a text
     * @return the resulting text
     */
    public static native String joinStrings(ParseTree node, String separator);

    /**
     * The predefined function {@code truncateAfterString}.
     *
     * @param node a node, or null
     * @param text a text
     * @return the resulting text
     */
    public static native String truncateAfterString(ParseTree node, String text);

    /**
     * The predefined function {@code truncateBeforeString}.
     *
     * @param node a node, or null
     * @param text a text
     * @return the resulting text
     */
    public static native String truncateBeforeString(ParseTree node, String text);

    /**
     * The predefined procedure {@code removeElement}.
     *
     * @param node a node, or null
     * @param key a text
     */
    public static native void removeElement(ParseTree node, String key);

    /**
     * The predefined procedure {@code removeRecursive}.
     *
     * @param node a node, or null
     * @param attribute a text
     */
    public static native void removeRecursive(ParseTree node, String attribute);

    /**
     * The predefined procedure {@code slideNodeContent}.
     *
     * @param node a node, or null
     * @param destination a text
     */
    public static native void slideNodeContent(ParseTree node, String destination);

    /**
     * The predefined procedure {@code traceObject}.
     *
     * @param node a node, or null
     * @param depth an integer
     */
    public static native void traceObject(ParseTree node, int depth);

    /**
     * The predefined function {@code sendHTTPRequest}.
     *
     * @param URL a text
     * @param session a node, or null
     * @return the resulting text
     */
    public static native String sendHTTPRequest(String URL, ParseTree session);

    /**
     * The predefined function {@code findElement}.
     *
     * @param key a text
     * @param node a node, or null
     * @return the answer
     */
    public static native boolean findElement(String key, ParseTree node);

    /**
     * The predefined function {@code findFirstSubstringIntoKeys}.
     *
     * @param substring a text
     * @param node a node, or null
     * @return the resulting integer
     */
    public static native int findFirstSubstringIntoKeys(String substring, ParseTree node);

    /**
     * The predefined procedure {@code loadProject}.
     *
     * @param text a text
     * @param node a node, or null
     */
    public static native void loadProject(String text, ParseTree node);

    /**
     * The predefined procedure {@code saveProject}.
     *
     * @param text a text
     * @param node a node, or null
     */
    public static native void saveProject(String text, ParseTree node);

    /**
     * The predefined function {@code completeDate}.
     *
     * @param date a text
     * @param format a text
     * @return the resulting text
     */
    public static native String completeDate(String date, String format);

    /**
     * The predefined function {@code formatDate}.
     *
     * @param date a text
     * @param format a text
     * @return the resulting text
     */
    public static native String formatDate(String date, String format);

    /**
     * The predefined function {@code relativePath}.
     *
     * @param path a text
     * @param reference a text
     * @return the resulting text
     */
    public static native String relativePath(String path, String reference);

    /**
     * The predefined function {@code chmod}.
     *
     * @param file a text
     * @param mode a text
     * @return the answer
     */
    public static native boolean chmod(String file, String mode);

    /**
     * The predefined function {@code copySmartFile}.
     *
     * @param source a text
     * @param destination a text
     * @return the answer
     */
    public static native boolean copySmartFile(String source, String destination);

    /**
     * The predefined function {@code createVirtualFile}.
     *
     * @param handle a text
     * @param content a text
     * @return the answer
     */
    public static native boolean createVirtualFile(String handle, String content);

    /**
     * The predefined function {@code endString}.
     *
     * @param text a text
     * @param end a text
     * @return the answer
     */
    public static native boolean endString(String text, String end);

    /**
     * The predefined function {@code equalsIgnoreCase}.
     *
     * @param text1 a text
     * @param text2 a text
     * @return the answer
     */
    public static native boolean equalsIgnoreCase(String text1, String text2);

    /**
     * The predefined function {@code indentFile}.
     *
     * @param file a text
     * @param mode a text
     * @return the answer
     */
    public static native boolean indentFile(String file, String mode);

    /**
     * The predefined function {@code startString}.
     *
     * @param text a text
     * @param start a text
     * @return the answer
     */
    public static native boolean startString(String text, String start);

    /**
     * The predefined function {@code compareDate}.
     *
     * @param date1 a text
     * @param date2 a text
     * @return the resulting integer
     */
    public static native int compareDate(String date1, String date2);

    /**
     * The predefined function {@code countStringOccurences}.
     *
     * @param text a text
     * @param find a text
     * @return the resulting integer
     */
    public static native int countStringOccurences(String text, String find);

    /**
     * The predefined function {@code findFirstChar}.
     *
     * @param text a text
     * @param characterSet a text
     * @return the resulting integer
     */
    public static native int findFirstChar(String text, String characterSet);

    /**
     * The predefined function {@code findLastString}.
     *
     * @param text a text
     * @param find a text
     * @return the resulting integer
     */
    public static native int findLastString(String text, String find);

    /**
     * The predefined function {@code findString}.
     *
     * @param text a text
     * @param find a text
     * @return the resulting integer
     */
    public static native int findString(String text, String find);

    /**
     * The predefined procedure {@code appendFile}.
     *
     * @param file a text
     * @param content a text
     */
    public static native void appendFile(String file, String content);

    /**
     * The predefined procedure {@code copyFile}.
     *
     * @param source a text
     * @param destination a text
     */
    public static native void copyFile(String source, String destination);

    /**
     * The predefined procedure {@code copyGenerableFile}.
     *
     * @param text a text
     * @param text2 a text
     */
    public static native void copyGenerableFile(String text, String text2);

    /**
     * The predefined procedure {@code copySmartDirectory}.
     *
     * @param source a text
     * @param destination a text
     */
    public static native void copySmartDirectory(String source, String destination);

    /**
     * The predefined procedure {@code insertTextOnceToFloatingLocation}.
     *
     * @param name a text
     * @param text a text
     */
    public static native void insertTextOnceToFloatingLocation(String name, String text);

    /**
     * The predefined procedure {@code insertTextToFloatingLocation}.
     *
     * @param name a text
     * @param text a text
     */
    public static native void insertTextToFloatingLocation(String name, String text);

    /**
     * The predefined procedure {@code populateProtectedArea}.
     *
     * @param name a text
     * @param content a text
     */
    public static native void populateProtectedArea(String name, String content);

    /**
     * The predefined procedure {@code produceHTML}.
     *
     * @param scriptFile a text
     * @param outputFile a text
     */
    public static native void produceHTML(String scriptFile, String outputFile);

    /**
     * The predefined procedure {@code putEnv}.
     *
     * @param name a text
     * @param value a text
     */
    public static native void putEnv(String name, String value);

    /**
     * The predefined procedure {@code saveBinaryToFile}.
     *
     * @param file a text
     * @param hexContent a text
     */
    public static native void saveBinaryToFile(String file, String hexContent);

    /**
     * The predefined procedure {@code saveToFile}.
     *
     * @param file a text
     * @param content a text
     */
    public static native void saveToFile(String file, String content);

    /**
     * The predefined procedure {@code setProperty}.
     *
     * @param name a text
     * @param value a text
     */
    public static native void setProperty(String name, String value);

    /**
     * The predefined function {@code existFloatingLocation}.
     *
     * @param name a text
     * @param parentToo a flag
     * @return the answer
     */
    public static native boolean existFloatingLocation(String name, boolean parentToo);

    /**
     * The predefined function {@code charAt}.
     *
     * @param text a text
     * @param position an integer
     * @return the resulting text
     */
    public static native String charAt(String text, int position);

    /**
     * The predefined function {@code completeLeftSpaces}.
     *
     * @param text a text
     * @param length an integer
     * @return the resulting text
     */
    public static native String completeLeftSpaces(String text, int length);

    /**
     * The predefined function {@code completeRightSpaces}.
     *
     * @param text a text
     * @param length an integer
     * @return the resulting text
     */
    public static native String completeRightSpaces(String text, int length);

    /**
     * The predefined function {@code leftString}.
     *
     * @param text a text
     * @param length an integer
     * @return the resulting text
     */
    public static native String leftString(String text, int length);

    /**
     * The predefined function {@code loadBinaryFile}.
     *
     * @param file a text
     * @param length an integer
     * @return the resulting text
     */
    public static native String loadBinaryFile(String file, int length);

    /**
     * The predefined function {@code loadFile}.
     *
     * @param file a text
     * @param length an integer
     * @return the resulting text
     */
    public static native String loadFile(String file, int length);

    /**
     * The predefined function {@code repeatString}.
     *
     * @param text a text
     * @param count an integer
     * @return the resulting text
     */
    public static native String repeatString(String text, int count);

    /**
     * The predefined function {@code replaceTabulations}.
     *
     * @param text a text
     * @param tabSize an integer
     * @return the resulting text
     */
    public static native String replaceTabulations(String text, int tabSize);

    /**
     * The predefined function {@code rightString}.
     *
     * @param text a text
     * @param length an integer
     * @return the resulting text
     */
    public static native String rightString(String text, int length);

    /**
     * The predefined function {@code rsubString}.
     *
     * @param text a text
     * @param count an integer
     * @return the resulting text
     */
    public static native String rsubString(String text, int count);

    /**
     * The predefined function {@code subString}.
     *
     * @param text a text
     * @param position an integer
     * @return the resulting text
     */
    public static native String subString(String text, int position);

    /**
     * The predefined function {@code createINETClientSocket}.
     *
     * @param host a text
     * @param port an integer
     * @return the resulting integer
     */
    public static native int createINETClientSocket(String host, int port);

    /**
     * The predefined procedure {@code setFloatingLocation}.
     *
     * @param name a text
     * @param location an integer
     */
    public static native void setFloatingLocation(String name, int location);

    /**
     * The predefined function {@code inputLine}.
     *
     * @param echo a flag
     * @param prompt a text
     * @return the resulting text
     */
    public static native String inputLine(boolean echo, String prompt);

    /**
     * The predefined function {@code equal}.
     *
     * @param left a number
     * @param right a number
     * @return the answer
     */
    public static native boolean equal(double left, double right);

    /**
     * The predefined function {@code inf}.
     *
     * @param left a number
     * @param right a number
     * @return the answer
     */
    public static native boolean inf(double left, double right);

    /**
     * The predefined function {@code sup}.
     *
     * @param left a number
     * @param right a number
     * @return the answer
     */
    public static native boolean sup(double left, double right);

    /**
     * The predefined function {@code add}.
     *
     * @param left a number
     * @param right a number
     * @return the resulting number
     */
    public static native double add(double left, double right);

    /**
     * The predefined function {@code div}.
     *
     * @param left a number
     * @param right a number
     * @return the resulting number
     */
    public static native double div(double left, double right);

    /**
     * The predefined function {@code mult}.
     *
     * @param left a number
     * @param right a number
     * @return the resulting number
     */
    public static native double mult(double left, double right);

    /**
     * The predefined function {@code pow}.
     *
     * @param base a number
     * @param exponent a number
     * @return the resulting number
     */
    public static native double pow(double base, double exponent);

    /**
     * The predefined function {@code sub}.
     *
     * @param left a number
     * @param right a number
     * @return the resulting number
     */
    public static native double sub(double left, double right);

    /**
     * The predefined function {@code receiveFromSocket}.
     *
     * @param socket an integer
     * @param isText the node whose value is read and written
     * @return the resulting text
     */
    public static native String receiveFromSocket(int socket, ParseTree isText);

    /**
     * The predefined function {@code sendBinaryToSocket}.
     *
     * @param socket an integer
     * @param hexContent a text
     * @return the answer
     */
    public static native boolean sendBinaryToSocket(int socket, String hexContent);

    /**
     * The predefined function {@code sendTextToSocket}.
     *
     * @param socket an integer
     * @param text a text
     * @return the answer
     */
    public static native boolean sendTextToSocket(int socket, String text);

    /**
     * The predefined procedure {@code insertText}.
     *
     * @param location an integer
     * @param text a text
     */
    public static native void insertText(int location, String text);

    /**
     * The predefined procedure {@code insertTextOnce}.
     *
     * @param location an integer
     * @param text a text
     */
    public static native void insertTextOnce(int location, String text);

    /**
     * The predefined function {@code receiveBinaryFromSocket}.
     *
     * @param socket an integer
     * @param length an integer
     * @return the resulting text
     */
    public static native String receiveBinaryFromSocket(int socket, int length);

    /**
     * The predefined function {@code receiveTextFromSocket}.
     *
     * @param socket an integer
     * @param length an integer
     * @return the resulting text
     */
    public static native String receiveTextFromSocket(int socket, int length);

    /**
     * The predefined function {@code createINETServerSocket}.
     *
     * @param port an integer
     * @param backlog an integer
     * @return the resulting integer
     */
    public static native int createINETServerSocket(int port, int backlog);

    /**
     * The predefined function {@code mod}.
     *
     * @param left an integer
     * @param right an integer
     * @return the resulting integer
     */
    public static native int mod(int left, int right);

    /**
     * The predefined function {@code scanDirectories}.
     *
     * @param directory a node, or null
     * @param path a text
     * @param pattern a text
     * @return the answer
     */
    public static native boolean scanDirectories(ParseTree directory, String path, String pattern);

    /**
     * The predefined function {@code exploreDirectory}.
     *
     * @param directory a node, or null
     * @param path a text
     * @param recursive a flag
     * @return the answer
     */
    public static native boolean exploreDirectory(ParseTree directory, String path, boolean recursive);

    /**
     * The predefined procedure {@code insertElementAt}.
     *
     * @param node a node, or null
     * @param key a text
     * @param position an integer
     */
    public static native void insertElementAt(ParseTree node, String key, int position);

    /**
     * The predefined function {@code getHTTPRequest}.
     *
     * @param URL a text
     * @param session a node, or null
     * @param arguments a node, or null
     * @return the resulting text
     */
    public static native String getHTTPRequest(String URL, ParseTree session, ParseTree arguments);

    /**
     * The predefined function {@code postHTTPRequest}.
     *
     * @param URL a text
     * @param session a node, or null
     * @param arguments a node, or null
     * @return the resulting text
     */
    public static native String postHTTPRequest(String URL, ParseTree session, ParseTree arguments);

    /**
     * The predefined function {@code findNextSubstringIntoKeys}.
     *
     * @param substring a text
     * @param node a node, or null
     * @param from an integer
     * @return the resulting integer
     */
    public static native int findNextSubstringIntoKeys(String substring, ParseTree node, int from);

    /**
     * The predefined procedure {@code cutString}.
     *
     * @param text a text
     * @param separator a text
     * @param list the node whose value is read and written
     */
    public static native void cutString(String text, String separator, ParseTree list);

    /**
     * The predefined function {@code addToDate}.
     *
     * @param date a text
     * @param format a text
     * @param shifting a text
     * @return the resulting text
     */
    public static native String addToDate(String date, String format, String shifting);

    /**
     * The predefined function {@code replaceString}.
     *
     * @param oldText a text
     * @param newText a text
     * @param text a text
     * @return the resulting text
     */
    public static native String replaceString(String oldText, String newText, String text);

    /**
     * The predefined function {@code changeFileTime}.
     *
     * @param file a text
     * @param accessDate a text
     * @param modificationDate a text
     * @return the resulting integer
     */
    public static native int changeFileTime(String file, String accessDate, String modificationDate);

    /**
     * The predefined procedure {@code compileToCpp}.
     *
     * @param text a text
     * @param text2 a text
     * @param text3 a text
     */
    public static native void compileToCpp(String text, String text2, String text3);

    /**
     * The predefined function {@code findNextString}.
     *
     * @param text a text
     * @param find a text
     * @param position an integer
     * @return the resulting integer
     */
    public static native int findNextString(String text, String find, int position);

    /**
     * The predefined function {@code coreString}.
     *
     * @param text a text
     * @param position an integer
     * @param lastRemoved an integer
     * @return the resulting text
     */
    public static native String coreString(String text, int position, int lastRemoved);

    /**
     * The predefined function {@code midString}.
     *
     * @param text a text
     * @param position an integer
     * @param length an integer
     * @return the resulting text
     */
    public static native String midString(String text, int position, int length);

    /**
     * The predefined procedure {@code overwritePortion}.
     *
     * @param location an integer
     * @param text a text
     * @param size an integer
     */
    public static native void overwritePortion(int location, String text, int size);

    /**
     * The predefined function {@code scanFiles}.
     *
     * @param files a node, or null
     * @param path a text
     * @param pattern a text
     * @param recursive a flag
     * @return the answer
     */
    public static native boolean scanFiles(ParseTree files, String path, String pattern, boolean recursive);

    /**
     * The predefined function {@code extractGenerationHeader}.
     *
     * @param file a text
     * @param generator the node whose value is read and written
     * @param version the node whose value is read and written
     * @param date the node whose value is read and written
     * @return the resulting text
     */
    public static native String extractGenerationHeader(String file, ParseTree generator, ParseTree version, ParseTree date);
}
