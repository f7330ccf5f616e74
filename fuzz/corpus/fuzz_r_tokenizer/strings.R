s <- "a \"quoted\" word"
u <- 'it''s'
cat('\nI - Basics measures:'); cat('\n\n')
gsub("\\", "/", p)
x <- "\"\\" # end
msg <- "never closed # not a comment
'next line starts afresh' # ok
"tail \"
"",''