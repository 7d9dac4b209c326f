CORVANE-DISPLAY 1
name "Logo"
extent -8000 -5000 8000 5000
background 0
object rectangle Frame
  rect -7000 -4000 7000 4000
  color 4
  linewidth 3
end
object text Title
  at -5000 500
  height 900
  color 23
  text "Skylet"
end
object text Subtitle
  at -5000 -1000
  height 400
  color 8
  text "TORMAN demo installation"
end
