# Kest-R call-tip server: tells the editor the parameters of the functions this R session knows.
#
# The Kest-R console sources every script of this folder at R's start-up. In any other R session
# (version 4.0 or later, with the tcltk package, no display needed) start it by hand with
#     source("<Kest-R folder>/r/autostart/kest-tips.R")
# and stop it with
#     getOption("kest.tips")$stop()
# Sourcing it again restarts it. It ends by itself when R ends.
#
# It serves from R's Tcl event loop, so it answers while R waits at its prompt, sleeps or runs R
# code; a long computation in compiled code or a blocking system call holds the answer back, and
# the editor then gives up after its own short wait.
#
# Channel: TCP on 127.0.0.1 only, at a port the system picks. The port, a random token and R's
# pid go into a file readable by the user only, named by the pid, in
#     $XDG_RUNTIME_DIR/kest-r-tips/        or, without a runtime folder,
#     ${TMPDIR:-/tmp}/kest-r-tips-<uid>/   (a private folder: refused when another user owns it)
# One request per connection, lines of UTF-8 text ending in LF:
#     editor: AUTH <token>
#     editor: EXECUTE [guiCallTip {<name>} NULL TRUE 300 TRUE]
#     editor: REQUEST CorvantaR_CallTip
#     server: TIP <parameters> [<where the function was found>]
# and then the server closes the connection. A connection that has not sent the token within a
# second is closed, so connections of other local users cannot keep the editor's out for long. An unknown name, or a name that is no function,
# gets a bare "TIP". A wrong token, any other command, or a name that is not a syntactic R name
# ends the connection with "ERROR <reason>". Nothing received is evaluated: the name is only
# looked up on the search path, and the function's formals are formatted as text.

local({
    old <- getOption("kest.tips")
    if (is.environment(old) && is.function(old$stop))
        old$stop()

    loaded <- suppressWarnings(requireNamespace("tcltk", quietly = TRUE))
    if (!loaded || !isTRUE(tryCatch(tcltk::is.tclObj(tcltk::.Tcl("set tcl_version")), error = function(e) FALSE))) {
        message("kest-tips: the tcltk package is not available; the editor gets no tips from this session")
        return(invisible())
    }

    server <- new.env(parent = emptyenv())
    server$connections <- new.env(parent = emptyenv())
    server$channel <- ""
    server$portFile <- ""

    maxLine <- 4096L        # bytes a request line may have
    maxAnswer <- 8000L      # characters of an answer, location included
    authMs <- 1000L         # a connection that has not given the token is dropped after this
    idleMs <- 10000L        # a connection that asks nothing is dropped after this
    maxConnections <- 16L   # connections open at once; more are turned away
    commandPattern <- "^\\[guiCallTip \\{([^{}]*)\\} NULL TRUE 300 TRUE\\]$"
    tipItem <- "CorvantaR_CallTip"

    # The folder of the port files, created private to the user; NULL when it cannot be trusted.
    portFolder <- function() {
        runtime <- Sys.getenv("XDG_RUNTIME_DIR")
        if (nzchar(runtime) && dir.exists(runtime)) {
            folder <- file.path(runtime, "kest-r-tips")
        } else {
            temp <- Sys.getenv("TMPDIR")
            if (!nzchar(temp)) temp <- "/tmp"
            folder <- file.path(temp, paste0("kest-r-tips-", file.info(tempdir())$uid))
        }
        if (!dir.exists(folder) && !dir.create(folder, showWarnings = FALSE, mode = "0700"))
            return(NULL)
        info <- file.info(folder)
        private <- (as.integer(info$mode) %% 64L) == 0L   # no group or other bits
        if (!isTRUE(info$isdir) || !identical(info$uid, file.info(tempdir())$uid) || !private) {
            message("kest-tips: ", folder, " is not a private folder of this user; not started")
            return(NULL)
        }
        folder
    }

    newToken <- function() {
        # From the system's random source, so the session's random number stream stays as it was.
        bytes <- tryCatch({
            source <- file("/dev/urandom", "rb", raw = TRUE)
            on.exit(close(source))
            readBin(source, "raw", 16L)
        }, error = function(e) raw())
        if (length(bytes) != 16L) return("")
        paste(as.character(bytes), collapse = "")
    }

    writePortFile <- function(path, port, token) {
        mask <- Sys.umask("077")
        on.exit(Sys.umask(mask))
        temporary <- paste0(path, ".new")
        writeLines(c(paste0("port=", port), paste0("token=", token), paste0("pid=", Sys.getpid())),
                   temporary)
        Sys.chmod(temporary, "600", use_umask = FALSE)
        file.rename(temporary, path)
    }

    balanced <- function(s) {
        ch <- strsplit(s, "", fixed = TRUE)[[1L]]
        sum(ch == "(") == sum(ch == ")") && sum(ch == "[") == sum(ch == "]")
    }

    # The formals as the shipped tip table writes them: "x, trim = 0, ...". A default whose
    # brackets do not balance (a bracket inside a string) is left out, as there.
    parameterText <- function(f) {
        a <- args(f)
        if (is.null(a)) return("")
        fm <- formals(a)
        parts <- vapply(seq_along(fm), function(i) {
            name <- names(fm)[i]
            if (name != "..." && make.names(name) != name) name <- paste0("`", name, "`")
            if (identical(fm[[i]], quote(expr = ))) return(name)
            default <- paste(trimws(deparse(fm[[i]], width.cutoff = 500L)), collapse = " ")
            if (!balanced(default)) return(name)
            paste0(name, " = ", default)
        }, "")
        paste(parts, collapse = ", ")
    }

    isSyntacticName <- function(name) {
        nzchar(name) && nchar(name, type = "bytes") <= 256L &&
            !is.na(iconv(name, "UTF-8", "UTF-8")) && identical(make.names(name), name)
    }

    # "parameters [place]" for the first function of that name on the search path, or "".
    callTip <- function(name) {
        for (place in search()) {
            env <- as.environment(place)
            if (!exists(name, envir = env, mode = "function", inherits = FALSE)) next
            f <- get(name, envir = env, mode = "function", inherits = FALSE)
            text <- tryCatch(parameterText(f), error = function(e) "")
            text <- gsub("[\r\n\t]", " ", text)
            answer <- paste0(text, " [", sub("^package:", "", place), "]")
            if (nchar(answer) > maxAnswer) return("")
            return(answer)
        }
        ""
    }

    tcl <- function(...) tcltk::tcl(...)

    finish <- function(chan, line) {
        if (!is.null(line))
            try(tcl("puts", chan, line), silent = TRUE)
        try(tcl("kest_tips_close", chan), silent = TRUE)
        if (exists(chan, envir = server$connections, inherits = FALSE))
            rm(list = chan, envir = server$connections)
    }

    # One request line of a connection, as Tcl hands it over.
    onLine <- function(chan, line) {
        state <- server$connections[[chan]]
        if (is.null(state)) {
            state <- list(authorised = FALSE, tip = "")
        }
        Encoding(line) <- "UTF-8"
        if (!state$authorised) {
            if (!identical(line, paste("AUTH", server$token)))
                return(finish(chan, "ERROR token"))
            state$authorised <- TRUE
            tcl("kest_tips_authorised", chan)
        } else if (startsWith(line, "EXECUTE ")) {
            command <- substring(line, 9L)
            found <- regmatches(command, regexec(commandPattern, command, perl = TRUE))[[1L]]
            if (length(found) != 2L || !isSyntacticName(found[[2L]]))
                return(finish(chan, "ERROR command"))
            state$tip <- callTip(found[[2L]])
        } else if (identical(line, paste("REQUEST", tipItem))) {
            return(finish(chan, paste("TIP", state$tip)))
        } else {
            return(finish(chan, "ERROR command"))
        }
        assign(chan, state, envir = server$connections)
        invisible()
    }

    onEvent <- function(chan, event, line) {
        tryCatch({
            if (identical(event, "line")) onLine(chan, line) else finish(chan, NULL)
        }, error = function(e) finish(chan, "ERROR server"))
        invisible()
    }
    server$callback <- onEvent   # kept here, so the callback Tcl holds lives as long as the server

    server$stop <- function() {
        if (nzchar(server$channel)) {
            try(tcl("close", server$channel), silent = TRUE)
            for (chan in ls(server$connections)) finish(chan, NULL)
            server$channel <- ""
        }
        if (nzchar(server$portFile)) {
            unlink(server$portFile)
            server$portFile <- ""
        }
        options(kest.tips = NULL)
        invisible()
    }

    folder <- portFolder()
    server$token <- newToken()
    if (is.null(folder) || !nzchar(server$token)) {
        if (!nzchar(server$token)) message("kest-tips: no random source; not started")
        return(invisible())
    }

    # Tcl only moves bytes: it hands each whole line to R and never looks inside.
    call <- sub(" %chan %event %line$", "", tcltk::.Tcl.callback(onEvent))
    tcltk::.Tcl(sprintf(paste(
        "proc kest_tips_accept {chan addr port} {",
        "  if {[array size ::kest_tips_timer] >= %d} { close $chan; return }",
        "  fconfigure $chan -blocking 0 -buffering line -translation {auto lf} -encoding utf-8",
        "  fileevent $chan readable [list kest_tips_readable $chan]",
        "  set ::kest_tips_timer($chan) [after %d [list kest_tips_expire $chan]]",
        "}",
        "proc kest_tips_authorised {chan} {",
        "  if {[info exists ::kest_tips_timer($chan)]} { after cancel $::kest_tips_timer($chan) }",
        "  set ::kest_tips_timer($chan) [after %d [list kest_tips_expire $chan]]",
        "}",
        "proc kest_tips_close {chan} {",
        "  if {[info exists ::kest_tips_timer($chan)]} { after cancel $::kest_tips_timer($chan); unset ::kest_tips_timer($chan) }",
        "  catch {close $chan}",
        "}",
        "proc kest_tips_readable {chan} {",
        "  if {[catch {gets $chan line} n]} { %s $chan eof {}; return }",
        "  if {$n >= 0} { %s $chan line $line; return }",
        "  if {[catch {eof $chan} ended] || $ended || [chan pending input $chan] > %d} { %s $chan eof {} }",
        "}",
        "proc kest_tips_expire {chan} {",
        "  unset -nocomplain ::kest_tips_timer($chan)",
        "  %s $chan eof {}",
        "}", sep = "\n"), maxConnections, authMs, idleMs, call, call, maxLine, call, call))

    opened <- tryCatch(tcltk::tclvalue(tcltk::.Tcl("socket -server kest_tips_accept -myaddr 127.0.0.1 0")),
                       error = function(e) "")
    if (!nzchar(opened)) {
        message("kest-tips: cannot listen on 127.0.0.1; not started")
        return(invisible())
    }
    server$channel <- opened
    port <- tcltk::tclvalue(tcltk::.Tcl(paste("lindex [fconfigure", opened, "-sockname] 2")))
    server$portFile <- file.path(folder, as.character(Sys.getpid()))
    writePortFile(server$portFile, port, server$token)

    reg.finalizer(server, function(e) if (nzchar(e$portFile)) unlink(e$portFile), onexit = TRUE)
    options(kest.tips = server)
    invisible()
})
