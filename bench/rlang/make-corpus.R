# Writes the R tokenizer benchmark corpus: the deparsed functions of base R and the recommended
# packages, as R source, repeated until the file holds at least the requested size.
#
# Usage: Rscript bench/rlang/make-corpus.R [OUTPUT [MEGABYTES]]
# OUTPUT defaults to bench/corpus/r-corpus.R beside this script's folder, MEGABYTES to 24.

args <- commandArgs(trailingOnly = TRUE)
script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE)[1])
output <- if (length(args) >= 1) args[1] else
    file.path(dirname(dirname(normalizePath(script))), "corpus", "r-corpus.R")
megabytes <- if (length(args) >= 2) as.numeric(args[2]) else 24

packages <- c("base", "stats", "utils", "methods", "graphics", "grDevices", "tools", "grid",
              "splines", "stats4", "tcltk", "parallel", "compiler",
              rownames(installed.packages(priority = "recommended")))
packages <- unique(packages)

deparsedPackage <- function(package) {
    ns <- tryCatch(suppressWarnings(asNamespace(package)), error = function(e) NULL)
    if (is.null(ns))
        return(character())
    lines <- character()
    for (name in sort(ls(ns, all.names = TRUE))) {
        value <- get(name, envir = ns)
        if (!is.function(value) || is.primitive(value))
            next
        code <- tryCatch(deparse(value), error = function(e) NULL)
        if (is.null(code))
            next
        lines <- c(lines, paste0("`", name, "` <- ", code[1]), code[-1], "")
    }
    c(paste0("# package ", package), lines)
}

code <- unlist(lapply(packages, deparsedPackage), use.names = FALSE)
text <- paste0(paste(code, collapse = "\n"), "\n")
once <- nchar(text, type = "bytes")
copies <- max(1, ceiling(megabytes * 1024 * 1024 / once))

dir.create(dirname(output), recursive = TRUE, showWarnings = FALSE)
con <- file(output, open = "wb")
for (i in seq_len(copies))
    writeChar(text, con, eos = NULL, useBytes = TRUE)
close(con)
cat(sprintf("%s: %d packages, %.1f MB of deparsed code, written %d time(s): %.1f MB\n",
            output, length(packages), once / 2^20, copies, file.size(output) / 2^20))
