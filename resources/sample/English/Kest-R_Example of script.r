# Example of an R script for Kest-R
#! Send the lines below to R one by one (R > Send line) or all at once.

data(cars)
summary(cars)

fit <- lm(dist ~ speed, data = cars)
summary(fit)

plot(cars$speed, cars$dist,
     xlab = "Speed (mph)", ylab = "Stopping distance (ft)",
     col = "blue", cex = 0.8)
abline(fit, col = "red")

# A function of your own: its parameter tip comes from the running R session
scale01 <- function(x, na.rm = TRUE) {
  (x - min(x, na.rm = na.rm)) / diff(range(x, na.rm = na.rm))
}
scale01(cars$dist)
