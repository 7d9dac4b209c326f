CORVANE-DISPLAY 1
name "Start-up"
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
object text LoginHint
  at -5000 -1000
  height 400
  color 8
  text "Nobody is logged in. Press Ctrl+L to log in."
end
