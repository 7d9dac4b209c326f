CORVANE-DISPLAY 1
name "Station overview"
extent -8000 -5000 8000 5000
attribute SAVersionInfo "1.0"
datasource DisplayInfo
end
datasource Process
  variable Busbar_U double 0 signal "STATION:BUSBAR_U"
  variable Bay1_Breaker long 0 signal "BAY1:BREAKER"
  variable Bay2_Breaker long 0 signal "BAY2:BREAKER"
  variable Bay1_I double 0 signal "BAY1:I"
  variable Bay2_I double 0 signal "BAY2:I"
end
object text Title
  at -7500 4200
  height 400
  text "Demo substation"
end
object line Busbar
  points -6000 2000 6000 2000
  color 3
  linewidth 6
  attribute OBJECT_NAME "STATION"
  rule update Busbar_U < 107 color 1
end
object value BusbarVoltage
  at 4000 2300
  variable Busbar_U
  format "%1.1f kV"
end
object rectangle Bay1Breaker
  rect -4500 -500 -3500 500
  color 7
  fill 2
  attribute OBJECT_NAME "BAY1"
  rule update Bay1_Breaker = 0 color 1
end
object line Bay1Feeder
  points -4000 2000 -4000 -3000
  color 7
  linewidth 3
end
object value Bay1Current
  at -3300 -1500
  variable Bay1_I
  format "%1.0f A"
end
object rectangle Bay2Breaker
  rect 3500 -500 4500 500
  color 7
  fill 2
  attribute OBJECT_NAME "BAY2"
  rule update Bay2_Breaker = 0 color 1
end
object line Bay2Feeder
  points 4000 2000 4000 -3000
  color 7
  linewidth 3
end
object value Bay2Current
  at 4700 -1500
  variable Bay2_I
  format "%1.0f A"
end
