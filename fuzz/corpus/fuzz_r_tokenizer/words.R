if (is.na(x)) break else while (TRUE) next
F; T; FALSE; True; NULL; Null; null
.Alias(.C, .Call, zip.unpack, X11, x11)
plot(x, h = 1, abline, ylog = TRUE)
reconcilePropertiesAndPrototype; reconcilePropertiesAndPrototypes
f <- function(...) list(...)
my.var <- x.1 + .hidden + ._x + .5 + . 
x[[1]]$name@slot
for (i in seq_len(n)) {}