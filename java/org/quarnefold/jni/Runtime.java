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

    /** The predefined function {@code endl}. */
    public static native String endl();
    /** The predefined function {@code getCommentBegin}. */
    public static native String getCommentBegin();
    /** The predefined function {@code getCommentEnd}. */
    public static native String getCommentEnd();
    /** The predefined function {@code getCurrentDirectory}. */
    public static native String getCurrentDirectory();
    /** The predefined function {@code getGenerationHeader}. */
    public static native String getGenerationHeader();
    /** The predefined function {@code getIncludePath}. */
    public static native String getIncludePath();
    /** The predefined function {@code getInputFilename}. */
    public static native String getInputFilename();
    /** The predefined function {@code getMarkupKey}. */
    public static native String getMarkupKey();
    /** The predefined function {@code getMarkupValue}. */
    public static native String getMarkupValue();
    /** The predefined function {@code getNow}. */
    public static native String getNow();
    /** The predefined function {@code getOutputFilename}. */
    public static native String getOutputFilename();
    /** The predefined function {@code getTextMode}. */
    public static native String getTextMode();
    /** The predefined function {@code getVersion}. */
    public static native String getVersion();
    /** The predefined function {@code getWorkingPath}. */
    public static native String getWorkingPath();
    /** The predefined function {@code getWriteMode}. */
    public static native String getWriteMode();
    /** The predefined function {@code peekChar}. */
    public static native String peekChar();
    /** The predefined function {@code readByte}. */
    public static native String readByte();
    /** The predefined function {@code readCChar}. */
    public static native String readCChar();
    /** The predefined function {@code readChar}. */
    public static native String readChar();
    /** The predefined function {@code readIdentifier}. */
    public static native String readIdentifier();
    /** The predefined function {@code readWord}. */
    public static native String readWord();
    /** The predefined function {@code UUID}. */
    public static native String UUID();
    /** The predefined function {@code skipBlanks}. */
    public static native boolean skipBlanks();
    /** The predefined function {@code skipEmptyCpp}. */
    public static native boolean skipEmptyCpp();
    /** The predefined function {@code skipEmptyCppExceptDoxygen}. */
    public static native boolean skipEmptyCppExceptDoxygen();
    /** The predefined function {@code skipEmptyHTML}. */
    public static native boolean skipEmptyHTML();
    /** The predefined function {@code skipEmptyLaTeX}. */
    public static native boolean skipEmptyLaTeX();
    /** The predefined function {@code skipSpaces}. */
    public static native boolean skipSpaces();
    /** The predefined function {@code getLastDelay}. */
    public static native double getLastDelay();
    /** The predefined function {@code countInputCols}. */
    public static native int countInputCols();
    /** The predefined function {@code countInputLines}. */
    public static native int countInputLines();
    /** The predefined function {@code countOutputCols}. */
    public static native int countOutputCols();
    /** The predefined function {@code countOutputLines}. */
    public static native int countOutputLines();
    /** The predefined function {@code getInputLocation}. */
    public static native int getInputLocation();
    /** The predefined function {@code getOutputLocation}. */
    public static native int getOutputLocation();
    /** The predefined function {@code randomInteger}. */
    public static native int randomInteger();
    /** The predefined function {@code readCharAsInt}. */
    public static native int readCharAsInt();
    /** The predefined procedure {@code goBack}. */
    public static native void goBack();
    /** The predefined procedure {@code traceEngine}. */
    public static native void traceEngine();
    /** The predefined function {@code existVariable}. */
    public static native boolean existVariable(ParseTree node);
    /** The predefined function {@code isEmpty}. */
    public static native boolean isEmpty(ParseTree node);
    /** The predefined function {@code getArraySize}. */
    public static native int getArraySize(ParseTree node);
    /** The predefined function {@code getProtectedAreaKeys}. */
    public static native int getProtectedAreaKeys(ParseTree list);
    /** The predefined function {@code remainingProtectedAreas}. */
    public static native int remainingProtectedAreas(ParseTree list);
    /** The predefined procedure {@code allFloatingLocations}. */
    public static native void allFloatingLocations(ParseTree list);
    /** The predefined procedure {@code clearVariable}. */
    public static native void clearVariable(ParseTree node);
    /** The predefined procedure {@code environTable}. */
    public static native void environTable(ParseTree table);
    /** The predefined procedure {@code invertArray}. */
    public static native void invertArray(ParseTree node);
    /** The predefined procedure {@code listAllGeneratedFiles}. */
    public static native void listAllGeneratedFiles(ParseTree list);
    /** The predefined procedure {@code removeAllElements}. */
    public static native void removeAllElements(ParseTree node);
    /** The predefined procedure {@code removeFirstElement}. */
    public static native void removeFirstElement(ParseTree node);
    /** The predefined procedure {@code removeLastElement}. */
    public static native void removeLastElement(ParseTree node);
    /** The predefined procedure {@code removeVariable}. */
    public static native void removeVariable(ParseTree node);
    /** The predefined procedure {@code sortArray}. */
    public static native void sortArray(ParseTree node);
    /** The predefined function {@code readAdaString}. By-reference values travel as the value of a node: {@code text}. */
    public static native boolean readAdaString(ParseTree text);
    /** The predefined function {@code readLine}. By-reference values travel as the value of a node: {@code line}. */
    public static native boolean readLine(ParseTree line);
    /** The predefined function {@code readNumber}. By-reference values travel as the value of a node: {@code number}. */
    public static native boolean readNumber(ParseTree number);
    /** The predefined function {@code readPythonString}. By-reference values travel as the value of a node: {@code text}. */
    public static native boolean readPythonString(ParseTree text);
    /** The predefined function {@code readString}. By-reference values travel as the value of a node: {@code text}. */
    public static native boolean readString(ParseTree text);
    /** The predefined function {@code decrement}. By-reference values travel as the value of a node: {@code value}. */
    public static native double decrement(ParseTree value);
    /** The predefined function {@code increment}. By-reference values travel as the value of a node: {@code value}. */
    public static native double increment(ParseTree value);
    /** The predefined function {@code trim}. By-reference values travel as the value of a node: {@code text}. */
    public static native int trim(ParseTree text);
    /** The predefined function {@code trimLeft}. By-reference values travel as the value of a node: {@code text}. */
    public static native int trimLeft(ParseTree text);
    /** The predefined function {@code trimRight}. By-reference values travel as the value of a node: {@code text}. */
    public static native int trimRight(ParseTree text);
    /** The predefined function {@code byteToChar}. */
    public static native String byteToChar(String hexByte);
    /** The predefined function {@code canonizePath}. */
    public static native String canonizePath(String path);
    /** The predefined function {@code charToByte}. */
    public static native String charToByte(String character);
    /** The predefined function {@code composeAdaLikeString}. */
    public static native String composeAdaLikeString(String text);
    /** The predefined function {@code composeCLikeString}. */
    public static native String composeCLikeString(String text);
    /** The predefined function {@code composeHTMLLikeString}. */
    public static native String composeHTMLLikeString(String text);
    /** The predefined function {@code composeSQLLikeString}. */
    public static native String composeSQLLikeString(String text);
    /** The predefined function {@code computeMD5}. */
    public static native String computeMD5(String text);
    /** The predefined function {@code createVirtualTemporaryFile}. */
    public static native String createVirtualTemporaryFile(String content);
    /** The predefined function {@code decodeURL}. */
    public static native String decodeURL(String text);
    /** The predefined function {@code encodeURL}. */
    public static native String encodeURL(String text);
    /** The predefined function {@code fileCreation}. */
    public static native String fileCreation(String file);
    /** The predefined function {@code fileLastAccess}. */
    public static native String fileLastAccess(String file);
    /** The predefined function {@code fileLastModification}. */
    public static native String fileLastModification(String file);
    /** The predefined function {@code fileMode}. */
    public static native String fileMode(String file);
    /** The predefined function {@code getEnv}. */
    public static native String getEnv(String name);
    /** The predefined function {@code getProperty}. */
    public static native String getProperty(String name);
    /** The predefined function {@code getProtectedArea}. */
    public static native String getProtectedArea(String name);
    /** The predefined function {@code getShortFilename}. */
    public static native String getShortFilename(String path);
    /** The predefined function {@code hostToNetworkLong}. */
    public static native String hostToNetworkLong(String hexBytes);
    /** The predefined function {@code hostToNetworkShort}. */
    public static native String hostToNetworkShort(String hexBytes);
    /** The predefined function {@code loadVirtualFile}. */
    public static native String loadVirtualFile(String handle);
    /** The predefined function {@code networkLongToHost}. */
    public static native String networkLongToHost(String hexBytes);
    /** The predefined function {@code networkShortToHost}. */
    public static native String networkShortToHost(String hexBytes);
    /** The predefined function {@code pathFromPackage}. */
    public static native String pathFromPackage(String value);
    /** The predefined function {@code readUptoJustOneChar}. */
    public static native String readUptoJustOneChar(String characterSet);
    /** The predefined function {@code resolveFilePath}. */
    public static native String resolveFilePath(String file);
    /** The predefined function {@code system}. */
    public static native String system(String command);
    /** The predefined function {@code toLowerString}. */
    public static native String toLowerString(String text);
    /** The predefined function {@code toUpperString}. */
    public static native String toUpperString(String text);
    /** The predefined function {@code changeDirectory}. */
    public static native boolean changeDirectory(String path);
    /** The predefined function {@code createDirectory}. */
    public static native boolean createDirectory(String path);
    /** The predefined function {@code deleteFile}. */
    public static native boolean deleteFile(String file);
    /** The predefined function {@code deleteVirtualFile}. */
    public static native boolean deleteVirtualFile(String handle);
    /** The predefined function {@code equalLastWrittenChars}. */
    public static native boolean equalLastWrittenChars(String text);
    /** The predefined function {@code existDirectory}. */
    public static native boolean existDirectory(String path);
    /** The predefined function {@code existEnv}. */
    public static native boolean existEnv(String name);
    /** The predefined function {@code existFile}. */
    public static native boolean existFile(String file);
    /** The predefined function {@code existVirtualFile}. */
    public static native boolean existVirtualFile(String handle);
    /** The predefined function {@code indentText}. */
    public static native boolean indentText(String mode);
    /** The predefined function {@code isIdentifier}. */
    public static native boolean isIdentifier(String text);
    /** The predefined function {@code isNumeric}. */
    public static native boolean isNumeric(String text);
    /** The predefined function {@code lookAhead}. */
    public static native boolean lookAhead(String text);
    /** The predefined function {@code newFloatingLocation}. */
    public static native boolean newFloatingLocation(String name);
    /** The predefined function {@code readIfEqualTo}. */
    public static native boolean readIfEqualTo(String text);
    /** The predefined function {@code readIfEqualToIdentifier}. */
    public static native boolean readIfEqualToIdentifier(String identifier);
    /** The predefined function {@code readIfEqualToIgnoreCase}. */
    public static native boolean readIfEqualToIgnoreCase(String text);
    /** The predefined function {@code readNextText}. */
    public static native boolean readNextText(String text);
    /** The predefined function {@code removeDirectory}. */
    public static native boolean removeDirectory(String path);
    /** The predefined function {@code removeGenerationTagsHandler}. */
    public static native boolean removeGenerationTagsHandler(String key);
    /** The predefined function {@code removeProtectedArea}. */
    public static native boolean removeProtectedArea(String name);
    /** The predefined function {@code selectGenerationTagsHandler}. */
    public static native boolean selectGenerationTagsHandler(String key);
    /** The predefined function {@code charToInt}. */
    public static native int charToInt(String character);
    /** The predefined function {@code fileLines}. */
    public static native int fileLines(String file);
    /** The predefined function {@code fileSize}. */
    public static native int fileSize(String file);
    /** The predefined function {@code getFloatingLocation}. */
    public static native int getFloatingLocation(String name);
    /** The predefined function {@code hexaToDecimal}. */
    public static native int hexaToDecimal(String text);
    /** The predefined function {@code lengthString}. */
    public static native int lengthString(String text);
    /** The predefined function {@code octalToDecimal}. */
    public static native int octalToDecimal(String text);
    /** The predefined function {@code removeFloatingLocation}. */
    public static native int removeFloatingLocation(String name);
    /** The predefined function {@code bytesToLong}. */
    public static native long bytesToLong(String hexBytes);
    /** The predefined function {@code bytesToShort}. */
    public static native short bytesToShort(String hexBytes);
    /** The predefined procedure {@code extendExecutedScript}. */
    public static native void extendExecutedScript(String text);
    /** The predefined procedure {@code openLogFile}. */
    public static native void openLogFile(String file);
    /** The predefined procedure {@code saveProjectTypes}. */
    public static native void saveProjectTypes(String text);
    /** The predefined procedure {@code setCommentBegin}. */
    public static native void setCommentBegin(String text);
    /** The predefined procedure {@code setCommentEnd}. */
    public static native void setCommentEnd(String text);
    /** The predefined procedure {@code setGenerationHeader}. */
    public static native void setGenerationHeader(String text);
    /** The predefined procedure {@code setIncludePath}. */
    public static native void setIncludePath(String paths);
    /** The predefined procedure {@code setNow}. */
    public static native void setNow(String now);
    /** The predefined procedure {@code setProtectedArea}. */
    public static native void setProtectedArea(String name);
    /** The predefined procedure {@code setTextMode}. */
    public static native void setTextMode(String mode);
    /** The predefined procedure {@code setVersion}. */
    public static native void setVersion(String version);
    /** The predefined procedure {@code setWorkingPath}. */
    public static native void setWorkingPath(String path);
    /** The predefined procedure {@code setWriteMode}. */
    public static native void setWriteMode(String mode);
    /** The predefined procedure {@code traceLine}. */
    public static native void traceLine(String text);
    /** The predefined procedure {@code traceText}. */
    public static native void traceText(String text);
    /** The predefined procedure {@code writeBytes}. */
    public static native void writeBytes(String hexText);
    /** The predefined procedure {@code writeText}. */
    public static native void writeText(String text);
    /** The predefined procedure {@code writeTextOnce}. */
    public static native void writeTextOnce(String text);
    /** The predefined function {@code inputKey}. */
    public static native String inputKey(boolean echo);
    /** The predefined function {@code isNegative}. */
    public static native boolean isNegative(double value);
    /** The predefined function {@code isPositive}. */
    public static native boolean isPositive(double value);
    /** The predefined function {@code exp}. */
    public static native double exp(double value);
    /** The predefined function {@code log}. */
    public static native double log(double value);
    /** The predefined function {@code sqrt}. */
    public static native double sqrt(double value);
    /** The predefined function {@code ceil}. */
    public static native int ceil(double value);
    /** The predefined function {@code floor}. */
    public static native int floor(double value);
    /** The predefined function {@code getLastReadChars}. */
    public static native String getLastReadChars(int length);
    /** The predefined function {@code getLastWrittenChars}. */
    public static native String getLastWrittenChars(int length);
    /** The predefined function {@code readBytes}. */
    public static native String readBytes(int count);
    /** The predefined function {@code readChars}. */
    public static native String readChars(int count);
    /** The predefined function {@code decrementIndentLevel}. */
    public static native boolean decrementIndentLevel(int level);
    /** The predefined function {@code flushOutputToSocket}. */
    public static native boolean flushOutputToSocket(int socket);
    /** The predefined function {@code acceptSocket}. */
    public static native int acceptSocket(int serverSocket);
    /** The predefined procedure {@code attachInputToSocket}. */
    public static native void attachInputToSocket(int socket);
    /** The predefined procedure {@code attachOutputToSocket}. */
    public static native void attachOutputToSocket(int socket);
    /** The predefined procedure {@code closeSocket}. */
    public static native void closeSocket(int socket);
    /** The predefined procedure {@code detachInputFromSocket}. */
    public static native void detachInputFromSocket(int socket);
    /** The predefined procedure {@code detachOutputFromSocket}. */
    public static native void detachOutputFromSocket(int socket);
    /** The predefined procedure {@code incrementIndentLevel}. */
    public static native void incrementIndentLevel(int level);
    /** The predefined procedure {@code randomSeed}. */
    public static native void randomSeed(int seed);
    /** The predefined procedure {@code resizeOutputStream}. */
    public static native void resizeOutputStream(int size);
    /** The predefined procedure {@code setInputLocation}. */
    public static native void setInputLocation(int location);
    /** The predefined procedure {@code setOutputLocation}. */
    public static native void setOutputLocation(int location);
    /** The predefined procedure {@code sleep}. */
    public static native void sleep(int milliseconds);
    /** The predefined function {@code longToBytes}. */
    public static native String longToBytes(long value);
    /** The predefined function {@code shortToBytes}. */
    public static native String shortToBytes(short value);
    /** The predefined function {@code createIterator}. */
    public static native boolean createIterator(ParseTree iterator, ParseTree list);
    /** The predefined function {@code createReverseIterator}. */
    public static native boolean createReverseIterator(ParseTree iterator, ParseTree list);
    /** The predefined function {@code duplicateIterator}. */
    public static native boolean duplicateIterator(ParseTree source, ParseTree target);
    /** The predefined function {@code equalTrees}. */
    public static native boolean equalTrees(ParseTree first, ParseTree second);
    /** The predefined function {@code getVariableAttributes}. */
    public static native int getVariableAttributes(ParseTree node, ParseTree list);
    /** The predefined function {@code executeStringQuiet}. */
    public static native String executeStringQuiet(ParseTree node, String text);
    /** The predefined function {@code joinStrings}. */
    public static native String joinStrings(ParseTree node, String separator);
    /** The predefined function {@code truncateAfterString}. */
    public static native String truncateAfterString(ParseTree node, String text);
    /** The predefined function {@code truncateBeforeString}. */
    public static native String truncateBeforeString(ParseTree node, String text);
    /** The predefined procedure {@code removeElement}. */
    public static native void removeElement(ParseTree node, String key);
    /** The predefined procedure {@code removeRecursive}. */
    public static native void removeRecursive(ParseTree node, String attribute);
    /** The predefined procedure {@code slideNodeContent}. */
    public static native void slideNodeContent(ParseTree node, String destination);
    /** The predefined procedure {@code traceObject}. */
    public static native void traceObject(ParseTree node, int depth);
    /** The predefined function {@code sendHTTPRequest}. */
    public static native String sendHTTPRequest(String URL, ParseTree session);
    /** The predefined function {@code findElement}. */
    public static native boolean findElement(String key, ParseTree node);
    /** The predefined function {@code findFirstSubstringIntoKeys}. */
    public static native int findFirstSubstringIntoKeys(String substring, ParseTree node);
    /** The predefined procedure {@code loadProject}. */
    public static native void loadProject(String text, ParseTree node);
    /** The predefined procedure {@code saveProject}. */
    public static native void saveProject(String text, ParseTree node);
    /** The predefined function {@code completeDate}. */
    public static native String completeDate(String date, String format);
    /** The predefined function {@code formatDate}. */
    public static native String formatDate(String date, String format);
    /** The predefined function {@code relativePath}. */
    public static native String relativePath(String path, String reference);
    /** The predefined function {@code chmod}. */
    public static native boolean chmod(String file, String mode);
    /** The predefined function {@code copySmartFile}. */
    public static native boolean copySmartFile(String source, String destination);
    /** The predefined function {@code createVirtualFile}. */
    public static native boolean createVirtualFile(String handle, String content);
    /** The predefined function {@code endString}. */
    public static native boolean endString(String text, String end);
    /** The predefined function {@code equalsIgnoreCase}. */
    public static native boolean equalsIgnoreCase(String text1, String text2);
    /** The predefined function {@code indentFile}. */
    public static native boolean indentFile(String file, String mode);
    /** The predefined function {@code startString}. */
    public static native boolean startString(String text, String start);
    /** The predefined function {@code compareDate}. */
    public static native int compareDate(String date1, String date2);
    /** The predefined function {@code countStringOccurences}. */
    public static native int countStringOccurences(String text, String find);
    /** The predefined function {@code findFirstChar}. */
    public static native int findFirstChar(String text, String characterSet);
    /** The predefined function {@code findLastString}. */
    public static native int findLastString(String text, String find);
    /** The predefined function {@code findString}. */
    public static native int findString(String text, String find);
    /** The predefined procedure {@code appendFile}. */
    public static native void appendFile(String file, String content);
    /** The predefined procedure {@code copyFile}. */
    public static native void copyFile(String source, String destination);
    /** The predefined procedure {@code copyGenerableFile}. */
    public static native void copyGenerableFile(String text, String text2);
    /** The predefined procedure {@code copySmartDirectory}. */
    public static native void copySmartDirectory(String source, String destination);
    /** The predefined procedure {@code insertTextOnceToFloatingLocation}. */
    public static native void insertTextOnceToFloatingLocation(String name, String text);
    /** The predefined procedure {@code insertTextToFloatingLocation}. */
    public static native void insertTextToFloatingLocation(String name, String text);
    /** The predefined procedure {@code populateProtectedArea}. */
    public static native void populateProtectedArea(String name, String content);
    /** The predefined procedure {@code produceHTML}. */
    public static native void produceHTML(String scriptFile, String outputFile);
    /** The predefined procedure {@code putEnv}. */
    public static native void putEnv(String name, String value);
    /** The predefined procedure {@code saveBinaryToFile}. */
    public static native void saveBinaryToFile(String file, String hexContent);
    /** The predefined procedure {@code saveToFile}. */
    public static native void saveToFile(String file, String content);
    /** The predefined procedure {@code setProperty}. */
    public static native void setProperty(String name, String value);
    /** The predefined function {@code existFloatingLocation}. */
    public static native boolean existFloatingLocation(String name, boolean parentToo);
    /** The predefined function {@code charAt}. */
    public static native String charAt(String text, int position);
    /** The predefined function {@code completeLeftSpaces}. */
    public static native String completeLeftSpaces(String text, int length);
    /** The predefined function {@code completeRightSpaces}. */
    public static native String completeRightSpaces(String text, int length);
    /** The predefined function {@code leftString}. */
    public static native String leftString(String text, int length);
    /** The predefined function {@code loadBinaryFile}. */
    public static native String loadBinaryFile(String file, int length);
    /** The predefined function {@code loadFile}. */
    public static native String loadFile(String file, int length);
    /** The predefined function {@code repeatString}. */
    public static native String repeatString(String text, int count);
    /** The predefined function {@code replaceTabulations}. */
    public static native String replaceTabulations(String text, int tabSize);
    /** The predefined function {@code rightString}. */
    public static native String rightString(String text, int length);
    /** The predefined function {@code rsubString}. */
    public static native String rsubString(String text, int count);
    /** The predefined function {@code subString}. */
    public static native String subString(String text, int position);
    /** The predefined function {@code createINETClientSocket}. */
    public static native int createINETClientSocket(String host, int port);
    /** The predefined procedure {@code setFloatingLocation}. */
    public static native void setFloatingLocation(String name, int location);
    /** The predefined function {@code inputLine}. */
    public static native String inputLine(boolean echo, String prompt);
    /** The predefined function {@code equal}. */
    public static native boolean equal(double left, double right);
    /** The predefined function {@code inf}. */
    public static native boolean inf(double left, double right);
    /** The predefined function {@code sup}. */
    public static native boolean sup(double left, double right);
    /** The predefined function {@code add}. */
    public static native double add(double left, double right);
    /** The predefined function {@code div}. */
    public static native double div(double left, double right);
    /** The predefined function {@code mult}. */
    public static native double mult(double left, double right);
    /** The predefined function {@code pow}. */
    public static native double pow(double base, double exponent);
    /** The predefined function {@code sub}. */
    public static native double sub(double left, double right);
    /** The predefined function {@code receiveFromSocket}. By-reference values travel as the value of a node: {@code isText}. */
    public static native String receiveFromSocket(int socket, ParseTree isText);
    /** The predefined function {@code sendBinaryToSocket}. */
    public static native boolean sendBinaryToSocket(int socket, String hexContent);
    /** The predefined function {@code sendTextToSocket}. */
    public static native boolean sendTextToSocket(int socket, String text);
    /** The predefined procedure {@code insertText}. */
    public static native void insertText(int location, String text);
    /** The predefined procedure {@code insertTextOnce}. */
    public static native void insertTextOnce(int location, String text);
    /** The predefined function {@code receiveBinaryFromSocket}. */
    public static native String receiveBinaryFromSocket(int socket, int length);
    /** The predefined function {@code receiveTextFromSocket}. */
    public static native String receiveTextFromSocket(int socket, int length);
    /** The predefined function {@code createINETServerSocket}. */
    public static native int createINETServerSocket(int port, int backlog);
    /** The predefined function {@code mod}. */
    public static native int mod(int left, int right);
    /** The predefined function {@code scanDirectories}. */
    public static native boolean scanDirectories(ParseTree directory, String path, String pattern);
    /** The predefined function {@code exploreDirectory}. */
    public static native boolean exploreDirectory(ParseTree directory, String path, boolean recursive);
    /** The predefined procedure {@code insertElementAt}. */
    public static native void insertElementAt(ParseTree node, String key, int position);
    /** The predefined function {@code getHTTPRequest}. */
    public static native String getHTTPRequest(String URL, ParseTree session, ParseTree arguments);
    /** The predefined function {@code postHTTPRequest}. */
    public static native String postHTTPRequest(String URL, ParseTree session, ParseTree arguments);
    /** The predefined function {@code findNextSubstringIntoKeys}. */
    public static native int findNextSubstringIntoKeys(String substring, ParseTree node, int from);
    /** The predefined procedure {@code cutString}. By-reference values travel as the value of a node: {@code list}. */
    public static native void cutString(String text, String separator, ParseTree list);
    /** The predefined function {@code addToDate}. */
    public static native String addToDate(String date, String format, String shifting);
    /** The predefined function {@code replaceString}. */
    public static native String replaceString(String oldText, String newText, String text);
    /** The predefined function {@code changeFileTime}. */
    public static native int changeFileTime(String file, String accessDate, String modificationDate);
    /** The predefined procedure {@code compileToCpp}. */
    public static native void compileToCpp(String text, String text2, String text3);
    /** The predefined function {@code findNextString}. */
    public static native int findNextString(String text, String find, int position);
    /** The predefined function {@code coreString}. */
    public static native String coreString(String text, int position, int lastRemoved);
    /** The predefined function {@code midString}. */
    public static native String midString(String text, int position, int length);
    /** The predefined procedure {@code overwritePortion}. */
    public static native void overwritePortion(int location, String text, int size);
    /** The predefined function {@code scanFiles}. */
    public static native boolean scanFiles(ParseTree files, String path, String pattern, boolean recursive);
    /** The predefined function {@code extractGenerationHeader}. By-reference values travel as the value of a node: {@code generator}, {@code version}, {@code date}. */
    public static native String extractGenerationHeader(String file, ParseTree generator, ParseTree version, ParseTree date);
}
