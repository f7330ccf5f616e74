# Writes a large R file of real code: the deparsed functions of base R and the recommended
# packages, repeated until the file reaches the size asked for (in MB).
args <- commandArgs(trailingOnly = TRUE)
out <- args[1]
target <- as.numeric(if (length(args) > 1) args[2] else 50) * 1024 * 1024
pkgs <- c("base", "stats", "graphics", "grDevices", "utils", "methods", "tools",
          rownames(installed.packages(priority = "recommended")))
code <- character()
for (p in unique(pkgs)) {
    ns <- tryCatch(asNamespace(p), error = function(e) NULL)
    if (is.null(ns)) next
    for (name in ls(ns, all.names = TRUE)) {
        f <- get(name, envir = ns)
        if (is.function(f) && !is.primitive(f))
            code <- c(code, paste0("`", name, "` <- ", paste(deparse(f), collapse = "\n")), "")
    }
}
block <- paste(code, collapse = "\n")
con <- file(out, "wb")
written <- 0
while (written < target) {
    writeChar(block, con, eos = NULL, useBytes = TRUE)
    written <- written + nchar(block, type = "bytes")
}
close(con)
