# Exemple de script R pour Kest-R
# Envoyez les lignes à R une à une (R > Send line), une sélection, ou tout le fichier.

# Un jeu de données fourni avec R
data(cars)
summary(cars)

# Un modèle linéaire : distance de freinage selon la vitesse
ajustement <- lm(dist ~ speed, data = cars)
summary(ajustement)
coef(ajustement)

# Un graphique avec la droite ajustée (lancé par Rscript, il va dans Rplots.pdf)
plot(cars$speed, cars$dist,
     xlab = "Vitesse (mph)", ylab = "Distance de freinage (pieds)",
     main = "Distance de freinage des voitures",
     col = "blue", cex = 0.8)
abline(ajustement, col = "red")

# Une fonction à vous : sa bulle d'aide vient de la session R en cours
echelle01 <- function(x, na.rm = TRUE) {
  (x - min(x, na.rm = na.rm)) / diff(range(x, na.rm = na.rm))
}
ramene <- echelle01(cars$dist)
stopifnot(min(ramene) == 0, max(ramene) == 1)

# Groupes et résumés
cars$classe <- cut(cars$speed, breaks = c(0, 10, 20, 30), labels = c("lente", "moyenne", "rapide"))
tapply(cars$dist, cars$classe, mean)
aggregate(dist ~ classe, data = cars, FUN = median)
