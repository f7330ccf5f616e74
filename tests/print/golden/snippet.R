#! a note
# a comment
f <- function(x, n = 10L) {
  if (n > 2.5e1) return(3+2i)
  plot(x, col = "red", lwd = 2)
  y <- x[1] %in% c(0x1F, 1e) § z
  'single'; NULL
}
