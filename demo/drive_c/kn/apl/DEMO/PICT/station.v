CORVANE-DISPLAY 1
# The station overview: the 110 kV busbar with two incoming lines and two transformers, the 20 kV busbar
# in two sections with the bus coupler and six feeders. Symbols and bays come from the application palette.
name "Station overview"
extent -8000 -4400 8000 4400
attribute SAVersionInfo "2.0"
attribute NTGeneration "2"
datasource DisplayInfo
end
datasource Process
  variable U110 double 0 signal "STATION:U110"
  variable U20A double 0 signal "STATION:U20A"
  variable U20B double 0 signal "STATION:U20B"
  variable StationAlarm long 0 signal "STATION:ALARM"
  variable Line1_CB long -1 signal "LINE1:CB"
  variable Line1_DSB long -1 signal "LINE1:DSB"
  variable Line1_DSL long -1 signal "LINE1:DSL"
  variable Line1_P double 0 signal "LINE1:P"
  variable Line1_Q double 0 signal "LINE1:Q"
  variable Line1_I double 0 signal "LINE1:I"
  variable Line1_Alarm long 0 signal "LINE1:ALARM"
  variable Line2_CB long -1 signal "LINE2:CB"
  variable Line2_DSB long -1 signal "LINE2:DSB"
  variable Line2_DSL long -1 signal "LINE2:DSL"
  variable Line2_P double 0 signal "LINE2:P"
  variable Line2_Q double 0 signal "LINE2:Q"
  variable Line2_I double 0 signal "LINE2:I"
  variable Line2_Alarm long 0 signal "LINE2:ALARM"
  variable T1_HVCB long -1 signal "T1:HVCB"
  variable T1_HVDS long -1 signal "T1:HVDS"
  variable T1_LVCB long -1 signal "T1:LVCB"
  variable T1_P double 0 signal "T1:P"
  variable T1_Q double 0 signal "T1:Q"
  variable T1_Tap double 0 signal "T1:TAP"
  variable T1_Oil double 0 signal "T1:OIL"
  variable T1_Alarm long 0 signal "T1:ALARM"
  variable T2_HVCB long -1 signal "T2:HVCB"
  variable T2_HVDS long -1 signal "T2:HVDS"
  variable T2_LVCB long -1 signal "T2:LVCB"
  variable T2_P double 0 signal "T2:P"
  variable T2_Q double 0 signal "T2:Q"
  variable T2_Tap double 0 signal "T2:TAP"
  variable T2_Oil double 0 signal "T2:OIL"
  variable T2_Alarm long 0 signal "T2:ALARM"
  variable Coupler_CB long -1 signal "COUPLER:CB"
  variable Coupler_DSA long -1 signal "COUPLER:DSA"
  variable Coupler_DSB long -1 signal "COUPLER:DSB"
  variable Bay1_CB long -1 signal "BAY1:CB"
  variable Bay1_DS long -1 signal "BAY1:DS"
  variable Bay1_I double 0 signal "BAY1:I"
  variable Bay1_P double 0 signal "BAY1:P"
  variable Bay1_Alarm long 0 signal "BAY1:ALARM"
  variable Bay2_CB long -1 signal "BAY2:CB"
  variable Bay2_DS long -1 signal "BAY2:DS"
  variable Bay2_I double 0 signal "BAY2:I"
  variable Bay2_P double 0 signal "BAY2:P"
  variable Bay2_Alarm long 0 signal "BAY2:ALARM"
  variable Bay3_CB long -1 signal "BAY3:CB"
  variable Bay3_DS long -1 signal "BAY3:DS"
  variable Bay3_I double 0 signal "BAY3:I"
  variable Bay3_P double 0 signal "BAY3:P"
  variable Bay3_Alarm long 0 signal "BAY3:ALARM"
  variable Bay4_CB long -1 signal "BAY4:CB"
  variable Bay4_DS long -1 signal "BAY4:DS"
  variable Bay4_I double 0 signal "BAY4:I"
  variable Bay4_P double 0 signal "BAY4:P"
  variable Bay4_Alarm long 0 signal "BAY4:ALARM"
  variable Bay5_CB long -1 signal "BAY5:CB"
  variable Bay5_DS long -1 signal "BAY5:DS"
  variable Bay5_I double 0 signal "BAY5:I"
  variable Bay5_P double 0 signal "BAY5:P"
  variable Bay5_Alarm long 0 signal "BAY5:ALARM"
  variable Bay6_CB long -1 signal "BAY6:CB"
  variable Bay6_DS long -1 signal "BAY6:DS"
  variable Bay6_I double 0 signal "BAY6:I"
  variable Bay6_P double 0 signal "BAY6:P"
  variable Bay6_Alarm long 0 signal "BAY6:ALARM"
end
datasource Legend
  variable Closed long 1
  variable Open long 0
  variable Undefined long -1
  variable Acknowledged long 1
end

object text Title
  at -7700 3950
  height 380
  color 23
  text "Demo substation 110/20 kV"
end

object text Subtitle
  at -7700 3550
  height 240
  color 19
  text "Station overview"
end

object line Busbar110
  points -6000 2000 6000 2000
  color 16
  linewidth 6
  attribute SAObjectType "Busbar"
  attribute OBJECT_NAME "STATION"
end

object text Label110
  at -7700 1950
  height 300
  color 16
  text "110 kV"
end

object value Voltage110
  at -7700 1560
  height 230
  color 23
  variable U110
  format "%1.1f kV"
end

object subdrawing Line1
  at -1600 2000
  file "..\APLMOD4\Palette\LineBay.sd"
  map CB Line1_CB
  map DSB Line1_DSB
  map DSL Line1_DSL
  map Alarm Line1_Alarm
  map P Line1_P
  map Q Line1_Q
  map I Line1_I
  attribute OBJECT_NAME "LINE1"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1line1.v@20@30@4@5"
end

object text Line1Name
  at -1350 3900
  height 240
  color 23
  text "Line 1 Westfield"
end

object subdrawing Line2
  at 1600 2000
  file "..\APLMOD4\Palette\LineBay.sd"
  map CB Line2_CB
  map DSB Line2_DSB
  map DSL Line2_DSL
  map Alarm Line2_Alarm
  map P Line2_P
  map Q Line2_Q
  map I Line2_I
  attribute OBJECT_NAME "LINE2"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1line2.v@20@30@4@5"
end

object text Line2Name
  at 1850 3900
  height 240
  color 23
  text "Line 2 Eastbrook"
end

object subdrawing Transformer1
  at -5400 2000
  file "..\APLMOD4\Palette\TransformerBay.sd"
  map HVCB T1_HVCB
  map HVDS T1_HVDS
  map LVCB T1_LVCB
  map Alarm T1_Alarm
  map P T1_P
  map Q T1_Q
  map Tap T1_Tap
  map Oil T1_Oil
  attribute OBJECT_NAME "T1"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1transformer1.v@20@30@4@5"
end

object text Transformer1Name
  at -7300 650
  height 380
  color 23
  text "T1"
end

object text Transformer1Rating
  at -7300 300
  height 220
  color 19
  text "40 MVA"
end

object text Transformer1Ratio
  at -7300 20
  height 220
  color 19
  text "110/20 kV"
end

object subdrawing Transformer2
  at 5400 2000
  file "..\APLMOD4\Palette\TransformerBay.sd"
  map HVCB T2_HVCB
  map HVDS T2_HVDS
  map LVCB T2_LVCB
  map Alarm T2_Alarm
  map P T2_P
  map Q T2_Q
  map Tap T2_Tap
  map Oil T2_Oil
  attribute OBJECT_NAME "T2"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1transformer2.v@20@30@4@5"
end

object text Transformer2Name
  at 3500 650
  height 380
  color 23
  text "T2"
end

object text Transformer2Rating
  at 3500 300
  height 220
  color 19
  text "40 MVA"
end

object text Transformer2Ratio
  at 3500 20
  height 220
  color 19
  text "110/20 kV"
end

object line BusbarA
  points -7000 -900 -500 -900
  color 17
  linewidth 6
  attribute SAObjectType "Busbar"
  attribute OBJECT_NAME "STATION"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1busbar.v@20@30@4@5"
end

object line BusbarB
  points 500 -900 7000 -900
  color 17
  linewidth 6
  attribute SAObjectType "Busbar"
  attribute OBJECT_NAME "STATION"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1busbar.v@20@30@4@5"
end

object text Label20
  at -7950 -1000
  height 300
  color 17
  text "20 kV"
end

object text SectionA
  at -7000 -420
  height 220
  color 19
  text "Section A"
end

object value VoltageA
  at -7000 -700
  height 230
  color 23
  variable U20A
  format "%1.1f kV"
end

object text SectionB
  at 6700 -420
  height 220
  color 19
  text "Section B"
end

object value VoltageB
  at 6700 -700
  height 230
  color 23
  variable U20B
  format "%1.1f kV"
end

object subdrawing Coupler
  at 0 -900
  file "..\APLMOD4\Palette\Coupler.sd"
  map CB Coupler_CB
  map DSA Coupler_DSA
  map DSB Coupler_DSB
  attribute OBJECT_NAME "COUPLER"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1busbar.v@20@30@4@5"
end

object text CouplerName
  at -400 -2150
  height 220
  color 19
  text "Coupler"
end

object subdrawing Bay1
  at -6400 -900
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay1_CB
  map DS Bay1_DS
  map Alarm Bay1_Alarm
  map I Bay1_I
  map P Bay1_P
  attribute OBJECT_NAME "BAY1"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay1.v@20@30@4@5"
end

object text Bay1Number
  at -6760 -3680
  height 240
  color 23
  text "Bay 1"
end

object text Bay1Name
  at -6862 -4000
  height 220
  color 19
  text "Harbour"
end

object subdrawing Bay2
  at -4400 -900
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay2_CB
  map DS Bay2_DS
  map Alarm Bay2_Alarm
  map I Bay2_I
  map P Bay2_P
  attribute OBJECT_NAME "BAY2"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay2.v@20@30@4@5"
end

object text Bay2Number
  at -4760 -3680
  height 240
  color 23
  text "Bay 2"
end

object text Bay2Name
  at -4993 -4000
  height 220
  color 19
  text "Mill Road"
end

object subdrawing Bay3
  at -2400 -900
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay3_CB
  map DS Bay3_DS
  map Alarm Bay3_Alarm
  map I Bay3_I
  map P Bay3_P
  attribute OBJECT_NAME "BAY3"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay3.v@20@30@4@5"
end

object text Bay3Number
  at -2760 -3680
  height 240
  color 23
  text "Bay 3"
end

object text Bay3Name
  at -3060 -4000
  height 220
  color 19
  text "Town North"
end

object subdrawing Bay4
  at 2400 -900
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay4_CB
  map DS Bay4_DS
  map Alarm Bay4_Alarm
  map I Bay4_I
  map P Bay4_P
  attribute OBJECT_NAME "BAY4"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay4.v@20@30@4@5"
end

object text Bay4Number
  at 2040 -3680
  height 240
  color 23
  text "Bay 4"
end

object text Bay4Name
  at 1740 -4000
  height 220
  color 19
  text "Town South"
end

object subdrawing Bay5
  at 4400 -900
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay5_CB
  map DS Bay5_DS
  map Alarm Bay5_Alarm
  map I Bay5_I
  map P Bay5_P
  attribute OBJECT_NAME "BAY5"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay5.v@20@30@4@5"
end

object text Bay5Number
  at 4040 -3680
  height 240
  color 23
  text "Bay 5"
end

object text Bay5Name
  at 3410 -4000
  height 220
  color 19
  text "Industrial Park"
end

object subdrawing Bay6
  at 6400 -900
  file "..\APLMOD4\Palette\FeederBay.sd"
  map CB Bay6_CB
  map DS Bay6_DS
  map Alarm Bay6_Alarm
  map I Bay6_I
  map P Bay6_P
  attribute OBJECT_NAME "BAY6"
  attribute SAOpenDisplayOnClick "PROCESS_GRAPHICS@1bay6.v@20@30@4@5"
end

object text Bay6Number
  at 6040 -3680
  height 240
  color 23
  text "Bay 6"
end

object text Bay6Name
  at 5807 -4000
  height 220
  color 19
  text "Wind Farm"
end

object rectangle LegendFrame
  rect 4300 2350 7900 4150
  color 20
  linewidth 1
end

object subdrawing LegendClosed
  at 4700 3800
  scale 0.8 0.8
  file "..\APLMOD4\Palette\Breaker.sd"
  map State Closed
  detectable 0
end

object text LegendClosedText
  at 5050 3710
  height 200
  color 19
  text "Closed"
end

object subdrawing LegendOpen
  at 4700 3380
  scale 0.8 0.8
  file "..\APLMOD4\Palette\Breaker.sd"
  map State Open
  detectable 0
end

object text LegendOpenText
  at 5050 3290
  height 200
  color 19
  text "Open"
end

object subdrawing LegendUndefined
  at 4700 2960
  scale 0.8 0.8
  file "..\APLMOD4\Palette\Breaker.sd"
  map State Undefined
  detectable 0
end

object text LegendUndefinedText
  at 5050 2870
  height 200
  color 19
  text "Undefined or no value"
end

object subdrawing LegendAcknowledged
  at 4700 2540
  scale 0.8 0.8
  file "..\APLMOD4\Palette\AlarmLamp.sd"
  map State Acknowledged
  detectable 0
end

object text LegendAcknowledgedText
  at 5050 2450
  height 200
  color 19
  text "Alarm (blinks until acknowledged)"
end

object subdrawing StationAlarm
  at -7550 3120
  file "..\APLMOD4\Palette\AlarmLamp.sd"
  map State StationAlarm
  attribute OBJECT_NAME "STATION"
end

object text StationAlarmText
  at -7300 3030
  height 220
  color 19
  text "Station alarm"
end
