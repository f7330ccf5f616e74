# Example of an R script for Kest-R
# Send the lines to R one by one (R > Send line), a selection, or the whole file.

# A data set that comes with R
data(cars)
summary(cars)

# A linear model: stopping distance against speed
fit <- lm(dist ~ speed, data = cars)
summary(fit)
coef(fit)

# A plot with the fitted line (in a script run by Rscript it goes to Rplots.pdf)
plot(cars$speed, cars$dist,
     xlab = "Speed (mph)", ylab = "Stopping distance (ft)",
     main = "Stopping distance of cars",
     col = "blue", cex = 0.8)
abline(fit, col = "red")

# A function of your own: its parameter tip comes from the running R session
scale01 <- function(x, na.rm = TRUE) {
  (x - min(x, na.rm = na.rm)) / diff(range(x, na.rm = na.rm))
}
scaled <- scale01(cars$dist)
stopifnot(min(scaled) == 0, max(scaled) == 1)

# Groups and summaries
cars$band <- cut(cars$speed, breaks = c(0, 10, 20, 30), labels = c("slow", "medium", "fast"))
tapply(cars$dist, cars$band, mean)
aggregate(dist ~ band, data = cars, FUN = median)
