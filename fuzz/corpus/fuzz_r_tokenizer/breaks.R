x <- "open
string" # c
`a b` %in% 0x1Fp3L