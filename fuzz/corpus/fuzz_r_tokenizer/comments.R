#!/usr/bin/env Rscript
# plain comment with 'quote
x %in% y # member
A %*% B %o% C
a %% b %/% c
x % y z
'%' # '%in%'
#
#!
f(x) #!note: check