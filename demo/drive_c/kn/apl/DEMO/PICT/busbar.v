CORVANE-DISPLAY 1
name "Busbar"
extent -8000 -3000 8000 3000
datasource DisplayInfo
end
datasource Process
  variable U double 0 signal "STATION:BUSBAR_U"
end
object line Busbar
  points -7000 0 7000 0
  color 3
  linewidth 8
  attribute OBJECT_NAME "STATION"
  rule update U < 107 color 1
end
object value Voltage
  at -1000 500
  variable U
  format "%1.2f kV"
end
