$PBExportHeader$u_button.sru
$PBExportComments$Command button that counts its clicks
forward
global type u_button from commandbutton
end type
end forward

global type u_button from commandbutton
int Width=247
int Height=109
int TabOrder=1
string Text="none"
int TextSize=-10
int Weight=400
string FaceName="Arial"
event ue_reset ( )
end type
global u_button u_button

type variables
protected long il_clicks
end variables

forward prototypes
public function long of_clicks ()
end prototypes

public function long of_clicks ();return il_clicks
end function

event clicked;il_clicks = il_clicks + 1
end event

event ue_reset;il_clicks = 0
end event
