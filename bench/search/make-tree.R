# Writes the search benchmark tree: the deparsed functions of base R and the recommended packages
# as R files in one folder per package (and a few subfolders in each), repeated until the tree
# holds about the requested number of files and megabytes.
#
# Usage: Rscript bench/search/make-tree.R [OUTPUT [FILES [MEGABYTES]]]
# OUTPUT defaults to bench/corpus/search-tree beside this script's folder; 2000 files, 30 MB.

args <- commandArgs(trailingOnly = TRUE)
script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE)[1])
output <- if (length(args) >= 1) args[1] else
    file.path(dirname(dirname(normalizePath(script))), "corpus", "search-tree")
files <- if (length(args) >= 2) as.integer(args[2]) else 2000L
megabytes <- if (length(args) >= 3) as.numeric(args[3]) else 30

packages <- unique(c("base", "stats", "utils", "methods", "graphics", "grDevices", "tools", "grid",
                     "splines", "stats4", "parallel", "compiler",
                     rownames(installed.packages(priority = "recommended"))))

deparsedFunctions <- function(package) {
    ns <- tryCatch(suppressWarnings(asNamespace(package)), error = function(e) NULL)
    if (is.null(ns))
        return(character())
    blocks <- character()
    for (name in sort(ls(ns, all.names = TRUE))) {
        value <- get(name, envir = ns)
        if (!is.function(value) || is.primitive(value))
            next
        code <- tryCatch(deparse(value), error = function(e) NULL)
        if (!is.null(code))
            blocks <- c(blocks, paste(c(paste0("`", name, "` <- ", code[1]), code[-1], ""), collapse = "\n"))
    }
    blocks
}

blocks <- lapply(packages, deparsedFunctions)
names(blocks) <- packages
blocks <- blocks[lengths(blocks) > 0]
total <- sum(nchar(unlist(blocks), type = "bytes"))
copies <- max(1, ceiling(megabytes * 1024 * 1024 / total))
perFile <- megabytes * 1024 * 1024 / files

unlink(output, recursive = TRUE)
written <- 0L
for (copy in seq_len(copies)) {
    for (package in names(blocks)) {
        text <- blocks[[package]]
        sizes <- cumsum(nchar(text, type = "bytes"))
        group <- floor(sizes / perFile)
        for (g in unique(group)) {
            folder <- file.path(output, package, sprintf("part%d", g %% 4), sprintf("copy%d", copy))
            dir.create(folder, recursive = TRUE, showWarnings = FALSE)
            writeLines(text[group == g], file.path(folder, sprintf("%s-%03d.R", package, g)))
            written <- written + 1L
        }
    }
}
cat(sprintf("%s: %d files\n", output, written))
