%%open
line
