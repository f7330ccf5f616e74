nome <- "café" # ç
État <- 1
x€y
`my var` <- 2	x\y

   
� �
😀