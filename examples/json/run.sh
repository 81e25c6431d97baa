# Reads a good document and four that strict JSON refuses.
quarnefold show.qfs good.json trailing-comma.json leading-zero.json single-quotes.json extra-text.json -nologo
