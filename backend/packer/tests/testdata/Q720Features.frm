            ***********************************************************
            **        Sarvek Vocarro : Q720 Request Form        **
            ***********************************************************

            Q720     OTP    IC: Q720P006   CUSTOMER CODE:_______________
            Select Q720 IC Project: Q720P006  

            Is Package Form : Yes

            Package Form : LQFP48, 20 I/O

            CUSTOMER:__________________        FILE NAME: Demo.pck

            MASK OPTION LIST:                                               
               Watch Dog Timer Enable/Disable : Disable
               Low Voltage Reset Enable/Disable : Disable
					Low Voltage Reset Level : Ignored
               BP0 input Non_floating/Floating : Non_floating
					BP0 pull high/low : Pull High
					BP0 pull 1M ohm/150K ohm : Pull 1M ohm
               BP1 input Non_floating/Floating : Floating
					BP1 pull high/low : Ignored
					BP1 pull 1M ohm/150K ohm : Ignored
               BP2 input Non_floating/Floating : Floating
					BP2 pull high/low : Ignored
					BP2 pull 1M ohm/150K ohm : Ignored
               BP3 input Non_floating/Floating : Floating
					BP3 pull high/low : Ignored
					BP3 pull 1M ohm/150K ohm : Ignored
               IR carrier Enable/Disable : Enable
					IR carrier frequency 38KHz/56KHz : 56KHZ
					IR High/Low modulated  : Low

            Checksum Information: 
               Program ROM Code Checksum: 3B6 (0~1EH 800H~FFFH)
               Demo.bin Binary Code Checksum: F219 (0~1007H)
               Demo.obj file Checksum: 213C 

            Check Series ID : 1803050E0000003D2  
               2024/03/5 14:00    Customer ID: 000000    Checksum: 3D2 (800H~1007H)

            1. Project Type: Kestrul
            2. Audio Output: PWM
            3. I/O Port:
               Direct Trigger: 2 BP0.0,BP1.3
               Key Matrix: 4*5 BP2.0,BP2.1,BP2.2,BP2.3 * 
                                BP3.0,BP3.1,BP3.2,BP3.3,BP4.0
               Output Pin: 1 BP5.1
            4. Lumetra Option
               No PWM: BP1.2,BP0.1
               F/W PWM: BP2.0
            5. Speech Channel: 2
               Format: PCM,ADPCM    Sample Rate: 6000,8000,10000,12000,16000,20000
            6. Midi Dual Tone: On
            7. External Notes: Enable
            8. Notes Pitch Range: C5 ~ B7
            9. Library Option:
               User Timer: On
               FW IR: On
               Used WRAM/Total WRAM: 39/32     Used RAM/Total RAM: 65/512
               Used ROM/Total ROM: 0/196608(words)

            10. System Clock: 4MHz

            Instrument files used total ROM Size: 0(words)
            Midi files used total ROM Size: 300(words)
            Speech files used total ROM Size: 120(words)

            S/W:v 0.00.000__208E
            ===========================================================

            CUSTOMER'S   SIGNATURE:____________________DATE________

            Sarvek REPRESENTATIVE:____________________DATE________

            ===========================================================

            Quantity Information :

            MFQ Q'TY :________________  Order Q'TY :_______________

            Write down the reason if order Q'TY < MFG Q'TY :

            -----------------------------------------------------------

            Note:
              Indemnification :
              (Company) shall indemnify and hold harmless Sarvek Technology Corporation
              (Sarvek) against every claim of a third party arising from the code,
              the resources or the designs that (Company) supplies for this
              product, and against the costs, damages and fees that such a claim
              brings, including claims that the product infringes a patent, a
              copyright, a trade mark or another right of a third party.
              (Company) shall notify Sarvek in writing within one week after it
              learns of such a claim.

              IC mask retention :
              The IC mask of this product stays in the inventory of Sarvek as long
              as regular orders of the product come in every year.
              A mask for which no order has come in for two consecutive years may
              be disposed of by Sarvek without further notice.
              (Company) may ask in writing, before the two years have passed, that
              the mask be kept; Sarvek then keeps it for one or two more years as
              agreed.
              Orders of a product whose mask has been disposed of need a new mask,
              whose costs (Company) bears.
              Sarvek is not liable for any loss that (Company) suffers from the
              disposal of a mask under these terms.
              This note forms part of every order of the product and holds for
              every mask that Sarvek makes for (Company) and keeps
              in our warehouse.
