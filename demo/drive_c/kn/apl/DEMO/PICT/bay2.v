CORVANE-DISPLAY 1
name "Bay 2"
extent -6000 -5000 6000 5000
datasource DisplayInfo
end
datasource Process
  variable U double 0 signal "BAY2:U"
  variable I double 0 signal "BAY2:I"
  variable Breaker long 0 signal "BAY2:BREAKER"
end
object text Title
  at -5500 4200
  height 400
  text "Bay 2"
end
object line Feeder
  points 0 3500 0 -3500
  color 7
  linewidth 4
end
object rectangle Breaker
  rect -700 -700 700 700
  color 7
  fill 2
  attribute OBJECT_NAME "BAY2"
  rule update Breaker = 0 color 1
  rule update Breaker = 0 blink
end
object value Voltage
  at 1200 2000
  variable U
  format "%1.1f kV"
end
object value Current
  at 1200 -2000
  variable I
  format "%1.0f A"
end
object rectangle Back
  rect -5500 -4500 -3500 -3800
  color 8
  rule click always back
end
