# Reads a good document and six that strict JSON refuses, an empty and a blank one among them.
quarnefold show.qfs good.json trailing-comma.json leading-zero.json single-quotes.json extra-text.json empty.json blank.json -nologo
