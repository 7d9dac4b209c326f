CORVANE-DISPLAY 1
# The 20 kV busbar: both sections with their voltages, the transformer incomers, the bus coupler and the
# six feeders with current, active and reactive power.
name "20 kV busbar"
extent -8000 -4400 8000 4400
attribute SAVersionInfo "2.0"
attribute NTGeneration "2"
datasource DisplayInfo
end
datasource Process
  variable UA double 0 signal "STATION:U20A"
  variable UB double 0 signal "STATION:U20B"
  variable T1_LVCB long -1 signal "T1:LVCB"
  variable T1_P double 0 signal "T1:P"
  variable T1_Q double 0 signal "T1:Q"
  variable T1_Alarm long 0 signal "T1:ALARM"
  variable T2_LVCB long -1 signal "T2:LVCB"
  variable T2_P double 0 signal "T2:P"
  variable T2_Q double 0 signal "T2:Q"
  variable T2_Alarm long 0 signal "T2:ALARM"
  variable Coupler_CB long -1 signal "COUPLER:CB"
  variable Coupler_DSA long -1 signal "COUPLER:DSA"
  variable Coupler_DSB long -1 signal "COUPLER:DSB"
  variable Bay1_CB long -1 signal "BAY1:CB"
  variable Bay1_DS long -1 signal "BAY1:DS"
  variable Bay1_Alarm long 0 signal "BAY1:ALARM"
  variable Bay1_I double 0 signal "BAY1:I"
  variable Bay1_P double 0 signal "BAY1:P"
  variable Bay1_Q double 0 signal "BAY1:Q"
  variable Bay2_CB long -1 signal "BAY2:CB"
  variable Bay2_DS long -1 signal "BAY2:DS"
  variable Bay2_Alarm long 0 signal "BAY2:ALARM"
  variable Bay2_I double 0 signal "BAY2:I"
  variable Bay2_P double 0 signal "BAY2:P"
  variable Bay2_Q double 0 signal "BAY2:Q"
  variable Bay3_CB long -1 signal "BAY3:CB"
  variable Bay3_DS long -1 signal "BAY3:DS"
  variable Bay3_Alarm long 0 signal "BAY3:ALARM"
  variable Bay3_I double 0 signal "BAY3:I"
  variable Bay3_P double 0 signal "BAY3:P"
  variable Bay3_Q double 0 signal "BAY3:Q"
  variable Bay4_CB long -1 signal "BAY4:CB"
  variable Bay4_DS long -1 signal "BAY4:DS"
  variable Bay4_Alarm long 0 signal "BAY4:ALARM"
  variable Bay4_I double 0 signal "BAY4:I"
  variable Bay4_P double 0 signal "BAY4:P"
  variable Bay4_Q double 0 signal "BAY4:Q"
  variable Bay5_CB long -1 signal "BAY5:CB"
  variable Bay5_DS long -1 signal "BAY5:DS"
  variable Bay5_Alarm long 0 signal "BAY5:ALARM"
  variable Bay5_I double 0 signal "BAY5:I"
  variable Bay5_P double 0 signal "BAY5:P"
  variable Bay5_Q double 0 signal "BAY5:Q"
  variable Bay6_CB long -1 signal "BAY6:CB"
  variable Bay6_DS long -1 signal "BAY6:DS"
  variable Bay6_Alarm long 0 signal "BAY6:ALARM"
  variable Bay6_I double 0 signal "BAY6:I"
  variable Bay6_P double 0 signal "BAY6:P"
  variable Bay6_Q double 0 signal "BAY6:Q"
end

object text Title
  at -7700 3950
  height 380
  color 23
  text "20 kV busbar"
end

object text Subtitle
  at -7700 3550
  height 240
  color 19
  text "Demo substation 110/20 kV"
end

# Back to the display shown before.
object rectangle Back
  rect 5900 3750 7700 4250
  color 8
  fill 20
  linewidth 1
  rule click always back
end

object text BackText
  at 6450 3880
  height 260
  color 23
  text "Back"
  detectable 0
end

object text SectionA
  at -7400 1450
  height 240
  color 19
  text "Section A"
end

object value VoltageA
  at -7400 1150
  height 240
  color 23
  variable UA
  format "%1.1f kV"
end

object text SectionB
  at 6100 1450
  height 240
  color 19
  text "Section B"
end

object value VoltageB
  at 6100 1150
  height 240
  color 23
  variable UB
  format "%1.1f kV"
end

object line Incomer1
  points -4000 2550 -4000 1916
  color 17
  linewidth 3
  rule update T1_LVCB != 1 color 18
end

object polygon Incomer1Arrow
  points -4130 2800 -3870 2800 -4000 2550
  color 17
  fill 17
  attribute OBJECT_NAME "T1"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1transformer1.v@20@30@4@5"
end

object subdrawing Incomer1Breaker
  at -4000 1700
  scale 1.2 1.2
  file "..\APLMOD4\Palette\Breaker.sd"
  map State T1_LVCB
  attribute SAObjectType "Breaker"
  attribute OBJECT_NAME "T1"
end

object line Incomer1Lead
  points -4000 1484 -4000 900
  color 17
  linewidth 3
end

object subdrawing Incomer1Alarm
  at -4520 1700
  file "..\APLMOD4\Palette\AlarmLamp.sd"
  map State T1_Alarm
  attribute OBJECT_NAME "T1"
end

object text Incomer1Name
  at -3700 2600
  height 260
  color 23
  text "From T1"
end

object value Incomer1P
  at -3700 2250
  height 276
  color 23
  variable T1_P
  format "%1.1f MW"
end

object value Incomer1Q
  at -3700 1950
  height 276
  color 23
  variable T1_Q
  format "%1.1f Mvar"
end

object line Incomer2
  points 4000 2550 4000 1916
  color 17
  linewidth 3
  rule update T2_LVCB != 1 color 18
end

object polygon Incomer2Arrow
  points 3870 2800 4130 2800 4000 2550
  color 17
  fill 17
  attribute OBJECT_NAME "T2"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1transformer2.v@20@30@4@5"
end

object subdrawing Incomer2Breaker
  at 4000 1700
  scale 1.2 1.2
  file "..\APLMOD4\Palette\Breaker.sd"
  map State T2_LVCB
  attribute SAObjectType "Breaker"
  attribute OBJECT_NAME "T2"
end

object line Incomer2Lead
  points 4000 1484 4000 900
  color 17
  linewidth 3
end

object subdrawing Incomer2Alarm
  at 3480 1700
  file "..\APLMOD4\Palette\AlarmLamp.sd"
  map State T2_Alarm
  attribute OBJECT_NAME "T2"
end

object text Incomer2Name
  at 4300 2600
  height 260
  color 23
  text "From T2"
end

object value Incomer2P
  at 4300 2250
  height 276
  color 23
  variable T2_P
  format "%1.1f MW"
end

object value Incomer2Q
  at 4300 1950
  height 276
  color 23
  variable T2_Q
  format "%1.1f Mvar"
end

object subdrawing Coupler
  at 0 900
  scale 1.2 1.2
  file "..\APLMOD4\Palette\Coupler.sd"
  map CB Coupler_CB
  map DSA Coupler_DSA
  map DSB Coupler_DSB
  attribute OBJECT_NAME "COUPLER"
end

object text CouplerName
  at -480 -600
  height 230
  color 19
  text "Coupler"
end

object subdrawing Bay1
  at -6600 900
  scale 1.2 1.2
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay1_CB
  map DS Bay1_DS
  map Alarm Bay1_Alarm
  map I Bay1_I
  map P Bay1_P
  attribute OBJECT_NAME "BAY1"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay1.v@20@30@4@5"
end

object value Bay1Q
  at -6396 -1680
  height 276
  color 23
  variable Bay1_Q
  format "%1.1f Mvar"
end

object text Bay1Number
  at -6990 -2450
  height 260
  color 23
  text "Bay 1"
end

object text Bay1Name
  at -7083 -2800
  height 230
  color 19
  text "Harbour"
end

object subdrawing Bay2
  at -4400 900
  scale 1.2 1.2
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay2_CB
  map DS Bay2_DS
  map Alarm Bay2_Alarm
  map I Bay2_I
  map P Bay2_P
  attribute OBJECT_NAME "BAY2"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay2.v@20@30@4@5"
end

object value Bay2Q
  at -4196 -1680
  height 276
  color 23
  variable Bay2_Q
  format "%1.1f Mvar"
end

object text Bay2Number
  at -4790 -2450
  height 260
  color 23
  text "Bay 2"
end

object text Bay2Name
  at -5020 -2800
  height 230
  color 19
  text "Mill Road"
end

object subdrawing Bay3
  at -2200 900
  scale 1.2 1.2
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay3_CB
  map DS Bay3_DS
  map Alarm Bay3_Alarm
  map I Bay3_I
  map P Bay3_P
  attribute OBJECT_NAME "BAY3"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay3.v@20@30@4@5"
end

object value Bay3Q
  at -1996 -1680
  height 276
  color 23
  variable Bay3_Q
  format "%1.1f Mvar"
end

object text Bay3Number
  at -2590 -2450
  height 260
  color 23
  text "Bay 3"
end

object text Bay3Name
  at -2890 -2800
  height 230
  color 19
  text "Town North"
end

object subdrawing Bay4
  at 2200 900
  scale 1.2 1.2
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay4_CB
  map DS Bay4_DS
  map Alarm Bay4_Alarm
  map I Bay4_I
  map P Bay4_P
  attribute OBJECT_NAME "BAY4"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay4.v@20@30@4@5"
end

object value Bay4Q
  at 2404 -1680
  height 276
  color 23
  variable Bay4_Q
  format "%1.1f Mvar"
end

object text Bay4Number
  at 1810 -2450
  height 260
  color 23
  text "Bay 4"
end

object text Bay4Name
  at 1510 -2800
  height 230
  color 19
  text "Town South"
end

object subdrawing Bay5
  at 4400 900
  scale 1.2 1.2
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay5_CB
  map DS Bay5_DS
  map Alarm Bay5_Alarm
  map I Bay5_I
  map P Bay5_P
  attribute OBJECT_NAME "BAY5"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay5.v@20@30@4@5"
end

object value Bay5Q
  at 4604 -1680
  height 276
  color 23
  variable Bay5_Q
  format "%1.1f Mvar"
end

object text Bay5Number
  at 4010 -2450
  height 260
  color 23
  text "Bay 5"
end

object text Bay5Name
  at 3365 -2800
  height 230
  color 19
  text "Industrial Park"
end

object subdrawing Bay6
  at 6600 900
  scale 1.2 1.2
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay6_CB
  map DS Bay6_DS
  map Alarm Bay6_Alarm
  map I Bay6_I
  map P Bay6_P
  attribute OBJECT_NAME "BAY6"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay6.v@20@30@4@5"
end

object value Bay6Q
  at 6804 -1680
  height 276
  color 23
  variable Bay6_Q
  format "%1.1f Mvar"
end

object text Bay6Number
  at 6210 -2450
  height 260
  color 23
  text "Bay 6"
end

object text Bay6Name
  at 5980 -2800
  height 230
  color 19
  text "Wind Farm"
end

# The two sections last, above the bays' leads: a click on the bar finds the busbar.
object subdrawing BusbarA
  at -4000 900
  scale 6.8 1
  file "..\APLMOD4\Palette\Busbar.sd"
  attribute SAObjectType "Busbar"
  attribute OBJECT_NAME "STATION"
end

object subdrawing BusbarB
  at 4000 900
  scale 6.8 1
  file "..\APLMOD4\Palette\Busbar.sd"
  attribute SAObjectType "Busbar"
  attribute OBJECT_NAME "STATION"
end
