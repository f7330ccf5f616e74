x <- c(1,
  2) |>
  sum()
if (x) {
  y
}
else z; w <- function(a)
  a + 1
s <- "multi
line"
