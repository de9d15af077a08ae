
$Version: 3 
$Totobjs: 0 
$Print_params: 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000 0 0 1 
$HF_margins: 0.00000 0.00000 
$Margin_units: 2 
$Page_orientation: 4 76 84 80 0 

$Print_usesysdef: 0 
$Enlarge_to_fit: 0 
$L_header_color: 0 0 0 
$C_header_color: 0 0 0 
$R_header_color: 0 0 0 
$L_footer_color: 0 0 0 
$C_footer_color: 0 0 0 
$R_footer_color: 0 0 0 
$Endform: 
