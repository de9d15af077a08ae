
$Version: 3 
$Totobjs: 7 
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

$Obj: box 
$Obj_penwidth: 0 
$Obj_penstyle_tok: solid 
$Obj_rgb_pencolor: 0 0 0 
$Obj_coords: 100 100 900 400 
$Obj_sides: 0 
$Obj_visible: 0 
$Obj_sequence: 0 
$Box_label: 1 0000 
{\rtf1\defformat\pc 
{\fonttbl 
   {\f0\nil ;}
}
\plain 
\f0\fs0 Label
}
$Box_lalign: 0 
$Box_rgb_lcolor: 0 0 0 
$Box_name: "Alias" 
$Box_trigger: "OnBox" 
$Box_field: "PREP>NAME" 
$Box_font: "" 0 0 
$Box_tformat: 0 
$Box_dalign: 0 
$Box_scinote: 0 
$Box_decimals: 0 
$Box_rgb_dcolor: 0 0 0 
$Box_defdata: 0 
$Box_patternColor: 0 0 0 
$Box_patternIndex: 0 
$Box_orientHits: 0 
$Box_bondScale: 0 
$Box_bondLength: 0 
$Box_atomFont: "" 0 0 
$Box_atomNumbers: 0 
$Box_hlabels: 0 
$Box_qryHilite: 0 
$Box_qryHiliteClr: 0 0 0 
$Box_3DatomFields: 0 
$Box_3DatomPair: 0 
$Box_expandRes: 0 
$Box_resBrackets: 0 
$Box_leavingGroup: 0 
$Box_seqBonds: 0 
$Box_crosslink: 0 

$Obj: box 
$Obj_penwidth: 0 
$Obj_penstyle_tok: solid 
$Obj_rgb_pencolor: 0 0 0 
$Obj_coords: 100 500 900 900 
$Obj_sides: 0 
$Obj_visible: 0 
$Obj_sequence: 1 
$Box_lalign: 0 
$Box_rgb_lcolor: 0 0 0 
$Box_field: "PREP>RXN" 
$Box_font: "" 0 0 
$Box_tformat: 0 
$Box_dalign: 0 
$Box_scinote: 0 
$Box_decimals: 0 
$Box_rgb_dcolor: 0 0 0 
$Box_defdata: 0 
$Box_patternColor: 0 0 0 
$Box_patternIndex: 0 
$Box_orientHits: 0 
$Box_bondScale: 0 
$Box_bondLength: 0 
$Box_atomFont: "" 0 0 
$Box_atomNumbers: 0 
$Box_hlabels: 0 
$Box_qryHilite: 0 
$Box_qryHiliteClr: 0 0 0 
$Box_3DatomFields: 0 
$Box_3DatomPair: 0 
$Box_expandRes: 0 
$Box_resBrackets: 0 
$Box_leavingGroup: 0 
$Box_seqBonds: 0 
$Box_crosslink: 0 
$Box_rxnfloat: " " "" 4 0 "Arial" 120 0 
" " "" 4 0 "Arial" 120 0 
" " "" 4 0 "Arial" 120 0 
" " "" 4 0 "Arial" 120 0 
" " "" 4 0 "Arial" 120 0 
" " "" 4 0 "Arial" 120 0 


$Obj: line 
$Obj_penwidth: 14 
$Obj_penstyle_tok: solid 
$Obj_rgb_pencolor: 0 0 0 
$Obj_coords: 0 0 100 100 
$Obj_sides: 0 
$Obj_visible: 0 
$Obj_sequence: 2 

$Obj: text 
$Obj_penwidth: 0 
$Obj_penstyle_tok: solid 
$Obj_rgb_pencolor: 0 0 0 
$Obj_coords: 0 1000 800 1200 
$Obj_sides: 0 
$Obj_visible: 0 
$Obj_sequence: 3 
$Edittext: 1 0000 
{\rtf1\defformat\pc 
{\fonttbl 
   {\f0\nil ;}
}
\plain 
\f0\fs0 Some text
}

$Obj: group 
$Obj_penwidth: 0 
$Obj_penstyle_tok: solid 
$Obj_rgb_pencolor: 0 0 0 
$Obj_coords: 0 0 1 1 
$Obj_sides: 0 
$Obj_visible: 0 
$Obj_sequence: 4 
$Begform: 

$Totobjs: 1 

$Obj: group 
$Obj_penwidth: 0 
$Obj_penstyle_tok: solid 
$Obj_rgb_pencolor: 0 0 0 
$Obj_coords: 0 0 1 1 
$Obj_sides: 0 
$Obj_visible: 0 
$Obj_sequence: 0 
$Begform: 

$Totobjs: 1 

$Obj: line 
$Obj_penwidth: 0 
$Obj_penstyle_tok: solid 
$Obj_rgb_pencolor: 0 0 0 
$Obj_coords: 10 10 90 90 
$Obj_sides: 0 
$Obj_visible: 0 
$Obj_sequence: 0 
$Endform: 
$Endform: 

$Obj: table 
$Obj_penwidth: 0 
$Obj_penstyle_tok: solid 
$Obj_rgb_pencolor: 0 0 0 
$Obj_coords: 100 2000 101 3000 
$Obj_sides: 0 
$Obj_visible: 0 
$Obj_sequence: 5 
$Tbl_hheight: 0 
$Tbl_rgb_hcolor: 0 0 0 
$Tbl_hwidth: 0 
$Tbl_hstyle_tok: solid 
$Tbl_ncolumns: 3 
$Tbl_curcol: 0 
$Col_width: 0 
$Col_penwidth: 0 
$Col_rgb_pencolor: 0 0 0 
$Col_penstyle_tok: solid 
$Col_lalign: 0 
$Col_rgb_lcolor: 0 0 0 
$Col_font: "" 0 0 
$Col_tformat: 0 
$Col_dalign: 0 
$Col_scinote: 0 
$Col_decimals: 0 
$Col_rgb_dcolor: 0 0 0 
$Col_defdata: 0 
$Col_divider: 0 
$Col_patternColor: 0 0 0 
$Col_patternIndex: 0 
$Col_orientHits: 0 
$Col_bondScale: 0 
$Col_bondLength: 0 
$Col_atomFont: "" 0 0 
$Col_atomNumbers: 0 
$Col_hlabels: 0 
$Col_qryHilite: 0 
$Col_qryHiliteClr: 0 0 0 
$Col_3DatomFields: 0 
$Col_3DatomPair: 0 
$Col_expandRes: 0 
$Col_resBrackets: 0 
$Col_leavingGroup: 0 
$Col_seqBonds: 0 
$Col_crosslink: 0 
$Tbl_curcol: 1 
$Col_width: 0 
$Col_penwidth: 0 
$Col_rgb_pencolor: 0 0 0 
$Col_penstyle_tok: solid 
$Col_label: 1 0000 
{\rtf1\defformat\pc 
{\fonttbl 
   {\f0\nil ;}
}
\plain 
\f0\fs0 ID
}
$Col_lalign: 0 
$Col_rgb_lcolor: 0 0 0 
$Col_field: "ID" 
$Col_font: "" 0 0 
$Col_tformat: 0 
$Col_dalign: 0 
$Col_scinote: 0 
$Col_decimals: 0 
$Col_rgb_dcolor: 0 0 0 
$Col_defdata: 0 
$Col_divider: 0 
$Col_patternColor: 0 0 0 
$Col_patternIndex: 0 
$Col_orientHits: 0 
$Col_bondScale: 0 
$Col_bondLength: 0 
$Col_atomFont: "" 0 0 
$Col_atomNumbers: 0 
$Col_hlabels: 0 
$Col_qryHilite: 0 
$Col_qryHiliteClr: 0 0 0 
$Col_3DatomFields: 0 
$Col_3DatomPair: 0 
$Col_expandRes: 0 
$Col_resBrackets: 0 
$Col_leavingGroup: 0 
$Col_seqBonds: 0 
$Col_crosslink: 0 
$Tbl_curcol: 2 
$Col_width: 0 
$Col_penwidth: 0 
$Col_rgb_pencolor: 0 0 0 
$Col_penstyle_tok: solid 
$Col_label: 1 0000 
{\rtf1\defformat\pc 
{\fonttbl 
   {\f0\nil ;}
}
\plain 
\f0\fs0 NAME
}
$Col_lalign: 0 
$Col_rgb_lcolor: 0 0 0 
$Col_field: "PREP>NAME" 
$Col_font: "" 0 0 
$Col_tformat: 0 
$Col_dalign: 0 
$Col_scinote: 0 
$Col_decimals: 0 
$Col_rgb_dcolor: 0 0 0 
$Col_defdata: 0 
$Col_divider: 0 
$Col_patternColor: 0 0 0 
$Col_patternIndex: 0 
$Col_orientHits: 0 
$Col_bondScale: 0 
$Col_bondLength: 0 
$Col_atomFont: "" 0 0 
$Col_atomNumbers: 0 
$Col_hlabels: 0 
$Col_qryHilite: 0 
$Col_qryHiliteClr: 0 0 0 
$Col_3DatomFields: 0 
$Col_3DatomPair: 0 
$Col_expandRes: 0 
$Col_resBrackets: 0 
$Col_leavingGroup: 0 
$Col_seqBonds: 0 
$Col_crosslink: 0 
$Tbl_rowdiv: 0 
$Tbl_repeats: 0 
$Tbl_showheader: 0 
$Tbl_dwidth: 0 
$Tbl_dcolor: 0 0 0 
$Tbl_dstyle_tok: solid 

$Obj: meta 
$Obj_penwidth: 0 
$Obj_penstyle_tok: solid 
$Obj_rgb_pencolor: 0 0 0 
$Obj_coords: 3000 100 3400 400 
$Obj_sides: 0 
$Obj_visible: 0 
$Obj_sequence: 6 
$Endform: 
