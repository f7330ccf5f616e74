# Exemplo de script R para o Kest-R
# Envie as linhas ao R uma a uma (R > Send line), uma seleção, ou o arquivo inteiro.

# Um conjunto de dados que vem com o R
data(cars)
summary(cars)

# Um modelo linear: distância de frenagem em função da velocidade
ajuste <- lm(dist ~ speed, data = cars)
summary(ajuste)
coef(ajuste)

# Um gráfico com a reta ajustada (num script executado pelo Rscript vai para Rplots.pdf)
plot(cars$speed, cars$dist,
     xlab = "Velocidade (mph)", ylab = "Distância de frenagem (pés)",
     main = "Distância de frenagem de carros",
     col = "blue", cex = 0.8)
abline(ajuste, col = "red")

# Uma função sua: a dica de parâmetros vem da sessão R em curso
escala01 <- function(x, na.rm = TRUE) {
  (x - min(x, na.rm = na.rm)) / diff(range(x, na.rm = na.rm))
}
reescalado <- escala01(cars$dist)
stopifnot(min(reescalado) == 0, max(reescalado) == 1)

# Grupos e resumos
cars$faixa <- cut(cars$speed, breaks = c(0, 10, 20, 30), labels = c("lenta", "media", "rapida"))
tapply(cars$dist, cars$faixa, mean)
aggregate(dist ~ faixa, data = cars, FUN = median)
