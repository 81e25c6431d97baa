package org.quarnefold;

/**
 * A failure of the library, raised by its natives with the library's message.
 * Its name clashes with {@code java.lang.Exception}: import it by its full name.
 */
public class Exception extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /**
     * Makes the exception.
     *
     * @param message the library's message
     */
    public Exception(String message) {
        super(message);
    }
}
