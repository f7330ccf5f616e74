# Prints, for each file named on the command line, "FILE <path>" and then either "ERROR" (R does
# not parse it) or the first and last line of each top-level expression as R's parser sees them.
for (path in commandArgs(trailingOnly = TRUE)) {
    cat("FILE", path, "\n")
    exprs <- tryCatch(parse(path, keep.source = TRUE, encoding = "UTF-8"), error = function(e) NULL)
    data <- if (is.null(exprs)) NULL else getParseData(exprs)
    if (is.null(data)) {
        cat("ERROR\n")
        next
    }
    top <- data[data$parent == 0 & !(data$token %in% c("COMMENT", "';'")), ]
    top <- top[order(top$line1, top$col1), ]
    if (nrow(top) > 0)
        cat(sprintf("%d %d\n", top$line1, top$line2), sep = "")
}
